#pragma once

#include <memory>
#include <utility>

namespace ui {

// A mutable cell holding one value that is replaced as a whole. Copies of a Ref
// refer to the same cell, so a record of Refs can be handed around by value.
template <class T>
class Ref {
 public:
  explicit Ref(T initial) : cell_(std::make_shared<T>(std::move(initial))) {}

  const T& read() const { return *cell_; }
  void write(T value) const { *cell_ = std::move(value); }
  // Applies `f` to the current value and stores its result; the old value is
  // moved into `f`, so replacing one entry of a map does not copy the map.
  template <class F>
  void modify(F&& f) const {
    *cell_ = std::forward<F>(f)(std::move(*cell_));
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.cell_ == b.cell_; }

 private:
  std::shared_ptr<T> cell_;
};

}  // namespace ui
