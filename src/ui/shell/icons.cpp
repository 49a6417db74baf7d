#include "ui/shell/icons.hpp"

#include <string>

namespace ui {

IconAction createSvgIcon(int width, int height, std::string_view pathData) {
  return [width, height, pathData = std::string(pathData)](gui::Window& window) {
    // 1. The svg with its viewBox.
    const gui::Element svg = window.createElement("svg");
    svg.setAttribute("viewBox", "0 0 " + std::to_string(width) + " " + std::to_string(height));
    // 2. The path: its data, then its fill.
    const gui::Element path = window.createElement("path");
    path.setAttribute("d", pathData);
    path.setAttribute("fill", "currentColor");
    // 3. The path as the svg's only child.
    svg.append(path);
    // 4. The finished icon.
    return svg;
  };
}

IconActions createIconActions() {
  return IconActions{
      createSvgIcon(440, 512, calcLogIconPathDataString),
      createSvgIcon(512, 512, trashLogIconPathDataString),
      createSvgIcon(512, 512, sudokuGridIconPathDataString),
      createSvgIcon(512, 512, cleanBoardIconPathDataString),
      createSvgIcon(512, 512, bottomArrowIconPathDataString),
      createSvgIcon(512, 128, showMoreIconPathDataString),
  };
}

}  // namespace ui
