/*
 * Turns a picosecond count into decimal seconds with integer arithmetic alone, so no digit is lost
 * to floating-point rounding. durationText wraps that number in the label's wording.
 */
#include "ui/solve/duration_text.hpp"

namespace ui {

std::string durationSeconds(Picoseconds elapsed) {
  constexpr std::uint64_t perSecond = 1'000'000'000'000;
  const std::int64_t count = elapsed.count();
  // The magnitude in unsigned arithmetic, so that the most negative count has one too.
  const std::uint64_t magnitude =
      count < 0 ? ~static_cast<std::uint64_t>(count) + 1 : static_cast<std::uint64_t>(count);
  std::string text = count < 0 ? "-" : "";
  text += std::to_string(magnitude / perSecond);
  std::uint64_t fraction = magnitude % perSecond;
  if (fraction != 0) {
    std::string digits(12, '0');
    // Filled from the last digit backwards, so leading zeros stay: 0.0156253 s leaves 15625300000,
    // which becomes "015625300000" and, once trimmed, "0156253".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, fraction /= 10) {
      *it = static_cast<char>('0' + fraction % 10);
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "." + digits;
  }
  return text;
}

std::string durationText(Picoseconds elapsed) {
  return "計算所要時間:" + durationSeconds(elapsed) + "秒";
}

}  // namespace ui
