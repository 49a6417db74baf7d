#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace gui {

class Window;

// The user actions a page reports. Handlers ignore the event's data.
enum class Event { click, mouseEnter, mouseLeave };

using Handler = std::function<void()>;
using StylePair = std::pair<std::string_view, std::string_view>;

// A handle to one element of a window's page: a small number plus its window.
// Copies refer to the same element; the methods change the element through the
// window, which buffers the change and sends it with the current batch.
// A default-constructed handle refers to nothing; using it is a programming error
// (std::logic_error). Once the element has been released (taken out of the page and
// confirmed by the browser), the methods of a handle to it do nothing; value() is "".
// Appending an element into itself or its own descendant throws std::logic_error.
class Element {
 public:
  Element() = default;

  // Attributes. `setClass` replaces the whole class attribute ("" leaves it empty).
  const Element& setId(std::string_view id) const;
  const Element& setClass(std::string_view cls) const;
  const Element& setAttribute(std::string_view name, std::string_view value) const;

  // Content: the text is always text, never markup.
  const Element& setText(std::string_view text) const;
  const Element& setValue(std::string_view value) const;
  const Element& setEnabled(bool enabled) const;

  // Inline style: each pair sets one property and leaves the others as they are.
  const Element& setStyle(std::string_view property, std::string_view value) const;
  const Element& setStyles(std::initializer_list<StylePair> pairs) const;

  // Tree, with DOM semantics: appending an element that has a parent moves it.
  const Element& append(const Element& child) const;
  const Element& append(std::span<const Element> children) const;
  const Element& append(std::initializer_list<Element> children) const;
  const Element& replaceChildren(std::span<const Element> children) const;
  const Element& replaceChildren(std::initializer_list<Element> children) const;
  // Takes the element, with all inside it, out of the page; no-op when it is not there.
  void remove() const;

  // An input's current value; the browser reports every edit before any later event.
  std::string value() const;
  // The browser's value was too long to report whole; value() is its beginning.
  bool valueIsCut() const;

  // Handlers run in registration order. The browser starts reporting an event of an
  // element when its first handler for that event is registered.
  void on(Event event, Handler handler) const;
  void onClick(Handler handler) const { on(Event::click, std::move(handler)); }
  void onMouseEnter(Handler handler) const { on(Event::mouseEnter, std::move(handler)); }
  void onMouseLeave(Handler handler) const { on(Event::mouseLeave, std::move(handler)); }

  std::uint32_t handle() const { return handle_; }
  Window* window() const { return window_; }
  explicit operator bool() const { return window_ != nullptr; }
  friend bool operator==(const Element&, const Element&) = default;

 private:
  friend class Window;
  friend class Page;
  Element(Window* window, std::uint32_t handle, std::uint32_t generation)
      : window_(window), handle_(handle), generation_(generation) {}

  Window* window_ = nullptr;
  std::uint32_t handle_ = 0;
  // Handles are reused after release; the generation tells a stale copy from the new element.
  std::uint32_t generation_ = 0;
};

}  // namespace gui

// Elements as keys of unordered containers.
template <>
struct std::hash<gui::Element> {
  std::size_t operator()(const gui::Element& e) const noexcept {
    return std::hash<const void*>()(e.window()) ^
           (static_cast<std::size_t>(e.handle()) * 0x9E3779B97F4A7C15ull);
  }
};
