/*
 * Splits a text into fields through one reader shared by the whole process: GetInit sets text and
 * separator, then Get fetches fields, so walks over two texts must not be interleaved.
 */
#include <halcore/qenSubStrUtil.h>

#include <halcore/CQenSubStr.h>

#include "detail/Text.h"

namespace {

CQenSubStr& reader()
{
    static CQenSubStr s_reader;
    return s_reader;
}

}  // namespace

bool qenSubStrUtil::GetInit(const CString& text, wchar_t sep)
{
    reader().GetInit(text, sep);
    return !text.IsEmpty();
}

bool qenSubStrUtil::Get(CString& field)
{
    return reader().Get(field);
}

int qenSubStrUtil::ToInt(const CString& field) noexcept
{
    return halcore::detail::leadingInt(halcore::detail::view(field));
}

double qenSubStrUtil::ToDouble(const CString& field) noexcept
{
    return halcore::detail::leadingDouble(halcore::detail::view(field));
}
