#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>
#include <string>

namespace ui {

using Picoseconds = std::chrono::duration<std::int64_t, std::pico>;

// The total seconds of `elapsed`: "-" when negative, the whole seconds, and only for a
// non-zero fraction "." with its exact digits (at most 12) without trailing zeros.
// 0.0156253 s -> "0.0156253", 2 s -> "2", -0.25 s -> "-0.25".
std::string durationSeconds(Picoseconds elapsed);

// The elapsed-time label's text: "計算所要時間:" + durationSeconds + "秒".
std::string durationText(Picoseconds elapsed);

}  // namespace ui
