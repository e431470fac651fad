#pragma once
// A progress bar control: a range (0 to 100 at creation) and a position kept inside it. The
// dialog text driver shows it as "position <n> of <low>..<high>".
#include <mfc/CWnd.h>

class MFC_API CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    // Both answer the previous position; the new one is clamped into the range.
    int SetPos(int position);
    int OffsetPos(int delta);
    int GetPos() const;
    std::vector<CString> textLines() const override;
};
