#pragma once
// The application description under which Corvex's declared classes are registered.
inline constexpr const wchar_t* kCorvexAppDescription = L"qeNtar Corvex base library";
