/*
 * Shared CSS colours of the board: refreshCellView picks among the text colours, mouse-enter
 * handlers set the background.
 */
#pragma once

#include <string_view>

namespace ui {

inline constexpr std::string_view hoverCellBackgroundColor = "#FFC";
inline constexpr std::string_view cellForegroundColor = "#000";
inline constexpr std::string_view errorCellForegroundColor = "#A00";
inline constexpr std::string_view subCellForegroundColor = "#AAA";

}  // namespace ui
