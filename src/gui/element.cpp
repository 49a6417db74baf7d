/*
 * Forwards the element operations to the Page of the handle's window and keeps no page state here.
 * pageOf turns the window pointer into that page and rejects a null handle, so the check comes
 * before any change is made. The handle passes itself along, which lets the page judge which
 * element it means. Setters return the same handle, so calls can be chained.
 */
#include "gui/element.hpp"

#include "gui/page.hpp"
#include "gui/window.hpp"

#include <stdexcept>
#include <vector>

namespace gui {

namespace {

// Only a null pointer is caught: an Element does not own its window, so the window must outlive
// every use of the handle.
Page& pageOf(Window* window) {
  if (window == nullptr) throw std::logic_error("gui: use of a null element");
  return window->page();
}

}  // namespace

const Element& Element::setId(std::string_view id) const {
  pageOf(window_).setId(*this, id);
  return *this;
}

const Element& Element::setClass(std::string_view cls) const {
  pageOf(window_).setClass(*this, cls);
  return *this;
}

const Element& Element::setAttribute(std::string_view name, std::string_view value) const {
  pageOf(window_).setAttribute(*this, name, value);
  return *this;
}

const Element& Element::setText(std::string_view text) const {
  pageOf(window_).setText(*this, text);
  return *this;
}

const Element& Element::setValue(std::string_view value) const {
  pageOf(window_).setValue(*this, value);
  return *this;
}

const Element& Element::setEnabled(bool enabled) const {
  pageOf(window_).setEnabled(*this, enabled);
  return *this;
}

const Element& Element::setStyle(std::string_view property, std::string_view value) const {
  pageOf(window_).setStyle(*this, property, value);
  return *this;
}

const Element& Element::setStyles(std::initializer_list<StylePair> pairs) const {
  // Looked up before the loop, so a null handle throws even when the list is empty. Pairs are
  // applied in list order.
  Page& page = pageOf(window_);
  for (const auto& [property, value] : pairs) page.setStyle(*this, property, value);
  return *this;
}

const Element& Element::append(const Element& child) const {
  pageOf(window_).append(*this, std::span<const Element>(&child, 1));
  return *this;
}

const Element& Element::append(std::span<const Element> children) const {
  pageOf(window_).append(*this, children);
  return *this;
}

const Element& Element::append(std::initializer_list<Element> children) const {
  // The list's backing array lives until the caller's full expression ends, so the span is valid
  // during this call and must not be kept.
  pageOf(window_).append(*this, std::span<const Element>(children.begin(), children.size()));
  return *this;
}

const Element& Element::replaceChildren(std::span<const Element> children) const {
  pageOf(window_).replaceChildren(*this, children);
  return *this;
}

const Element& Element::replaceChildren(std::initializer_list<Element> children) const {
  pageOf(window_).replaceChildren(*this,
                                  std::span<const Element>(children.begin(), children.size()));
  return *this;
}

void Element::remove() const { pageOf(window_).remove(*this); }

std::string Element::value() const { return pageOf(window_).value(*this); }

bool Element::valueIsCut() const { return pageOf(window_).valueIsCut(*this); }

void Element::on(Event event, Handler handler) const {
  pageOf(window_).on(*this, event, std::move(handler));
}

}  // namespace gui
