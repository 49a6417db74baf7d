/*
 * Forwards page operations to the Page that the window owns, after the constructor has rejected a
 * null page and attached the window to it.
 */
#include "gui/window.hpp"

#include "gui/page.hpp"

#include <stdexcept>

namespace gui {

Window::Window(std::unique_ptr<Page> page) : page_(std::move(page)) {
  if (!page_) throw std::invalid_argument("gui: a window needs a page");
  page_->attach(this);
}

Window::~Window() = default;

Element Window::createElement(std::string_view tag) { return page_->create(tag); }

Element Window::body() { return page_->body(); }

void Window::setTitle(std::string_view title) { page_->setTitle(title); }

void Window::linkStyleSheet(std::string_view href) { page_->linkStyleSheet(href); }

void Window::defer(std::function<void()> action) {
  // An empty function is ignored here, since calling it later would throw std::bad_function_call.
  if (action) page_->defer(std::move(action));
}

}  // namespace gui
