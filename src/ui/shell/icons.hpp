#pragma once

#include "gui/element.hpp"
#include "gui/window.hpp"

#include <functional>
#include <string_view>

namespace ui {

inline constexpr std::string_view calcLogIconPathDataString =
    "M72,0v512h368V0H72z M192,448h-64v-64h64V448z M192,352h-64v-64h64V352z "
    "M192,256h-64v-64h64V256z M288,448h-64v-64h64V448z M288,352h-64v-64h64V352z "
    "M288,256h-64v-64h64V256z M384,448h-64v-64h64V448z M384,352h-64v-64h64V352z "
    "M384,256h-64v-64h64V256z M384,136H128V64h256V136z";
// A trash can: lid with handle, a body narrowing to rounded bottom corners, three slots cut out.
inline constexpr std::string_view trashLogIconPathDataString =
    "M75.332,62H196V20C196,8.954 204.954,0 216,0H296C307.046,0 316,8.954 "
    "316,20V62H436.669C447.715,62 456.669,70.954 456.669,82V110.306H55.332V82C55.332,70.954 "
    "64.286,62 75.332,62z M62.952,137.521H449.04L394.73,482C392.2,499 382.6,512 "
    "371.758,512H140.234C129.392,512 119.792,499 117.262,482z "
    "M240.751,210.24L240.751,450.76C240.751,459.177 247.574,466 255.991,466C264.408,466 "
    "271.231,459.177 271.231,450.76L271.231,210.24C271.231,201.823 264.408,195 "
    "255.991,195C247.574,195 240.751,201.823 240.751,210.24z "
    "M134.946,212.613L172.866,453.133C174.177,461.448 181.979,467.125 "
    "190.294,465.814C198.608,464.503 204.285,456.701 "
    "202.974,448.387L165.054,207.867C163.743,199.552 155.941,193.875 "
    "147.627,195.186C139.312,196.497 133.635,204.299 134.946,212.613z "
    "M346.928,207.867L309.008,448.387C307.697,456.701 313.374,464.503 "
    "321.688,465.814C330.003,467.125 337.805,461.448 "
    "339.116,453.133L377.036,212.613C378.347,204.299 372.67,196.497 "
    "364.355,195.186C356.041,193.875 348.239,199.552 346.928,207.867z";
inline constexpr std::string_view sudokuGridIconPathDataString =
    "M0,0v512h512v-512h-512z M50,50h104v104h-104v-104z M204,50h104v104h-104v-104z "
    "M358,50h104v104h-104v-104zM50,204h104v104h-104v-104z M204,204h104v104h-104v-104z "
    "M358,204h104v104h-104v-104z M50,358h104v104h-104v-104z M204,358h104v104h-104v-104z "
    "M358,358h104v104h-104v-104z";
// Two blocks of equal width, one above the other, with rounded outer corners.
inline constexpr std::string_view cleanBoardIconPathDataString =
    "M387.68,0H124.32C118.797,0 114.32,4.477 114.32,10V149.121H397.68V10C397.68,4.477 393.203,0 "
    "387.68,0z M114.32,203.84V502C114.32,507.523 118.797,512 124.32,512H387.68C393.203,512 "
    "397.68,507.523 397.68,502V203.84H114.32z";
inline constexpr std::string_view bottomArrowIconPathDataString =
    "M358.402,195.5L358.402,0L153.598,0L153.598,195.5L18.616,195.5L255.991,512L493.384,195.5z";
inline constexpr std::string_view showMoreIconPathDataString =
    "M0,20l256,44l256,-44l0,-20l-256,44l-256,-44z M0,84l256,44l256,-44l0,-20l-256,44l-256,-44z";

// Makes one new, unplaced svg element holding one filled path; yields the svg.
using IconAction = std::function<gui::Element(gui::Window&)>;

// The icon builder: an action that makes a fresh icon of the given coordinate size
// and path data each time it runs.
IconAction createSvgIcon(int width, int height, std::string_view pathData);

// The six icon actions.
struct IconActions {
  IconAction calcLogIcon;
  IconAction trashLogIcon;
  IconAction sudokuGridIcon;
  IconAction cleanBoardIcon;
  IconAction bottomArrowIcon;
  IconAction showMoreIcon;
};

IconActions createIconActions();

}  // namespace ui
