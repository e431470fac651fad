#pragma once
// Reading tree files and tree texts.
//
// Tree file format (version 1; every fixture is written in it, keep it stable):
//
//   # Comment: a line whose first non-blank character is '#'.
//   Building {                      a node: its name, a blank, '{' ending the line
//       Name=Haus 1                 a leaf: its name, '=', its raw value up to the line end
//       Size=10.5:20:3              several values separated by ':'
//       Note=a\:b\nsecond line      "\:" a ':' inside a value, "\n" a line break
//       Flag                        a leaf without value (no '=')
//       Empty=                      a leaf with one empty value
//       Storey {
//           Height=2.8
//       }                           '}' alone closes the innermost node
//   }
//
// - UTF-8 text (or the code page the reader is given); lines end in LF or CRLF. A file that
//   begins with a Unicode mark (UTF-8 EF BB BF, UTF-16LE FF FE) is read as that encoding
//   whatever code page is given, and counts as Unicode.
// - One item per line. Blank lines and comments may stand anywhere. Indentation is free (the
//   writer uses four blanks per level).
// - Exactly one top-level node, the root. Leaves and child nodes of a node keep file order;
//   the writer puts a node's leaves before its child nodes.
// - Names: any text. '\' escapes the next character; the writer escapes '\', '=', '{', '}', a
//   '#' at the start and blanks at either end ("\ "); line breaks are written "\n" and "\r".
//   Unescaped blanks around a name are not part of it.
// - Raw values: the text after the first unescaped '=' up to the line end, verbatim (blanks
//   included). '\' escapes the next character: "\\" backslash, "\n" line feed, "\r" carriage
//   return, "\t" tab, any other character stands for itself and never separates values. Values
//   are split at the reader's separator (':' by custom). A raw value never holds a line break.
// - A leaf with an empty name is always written with '='.
// - Nodes nest at most MaxDepth (1,000) levels, the root being level 1: a deeper text is no tree.
//   The writer indents at most 32 levels, so that writing is linear in the size of the tree.
#include <halcore/CNode.h>
#include <halcore/HalcoreExport.h>

class CFilePath;

class HALCORE_API TreeItems {
public:
    static constexpr int MaxDepth = 1000;

    // A new root node the caller deletes, or null when the file cannot be read or is no tree.
    // With bReportErrors the reason (path, line) is written to the logger as a "WARNING".
    static CNode* ReadFromFile(const CFilePath& path, bool bReportErrors = false);
    // The same for a file in the given code page (1252, 65001, ...); null also when the code
    // page is not available. Takes int so that a literal code page never turns into the flag.
    static CNode* ReadFromFile(const CFilePath& path, int codePage, bool bReportErrors = false);
    // The same, telling whether the file was read as Unicode (it began with a Unicode mark).
    static CNode* ReadFromFile(const CFilePath& path, int codePage, bool& bUnicode, bool bReportErrors);
    static CNode* ReadFromString(const CString& text, bool bReportErrors = false);
};
