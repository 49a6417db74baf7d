#pragma once

#include "gui/element.hpp"

#include <functional>
#include <memory>
#include <stop_token>
#include <string_view>
#include <vector>

namespace gui {

class Page;  // the window's page model (element tree, handlers, change buffer)

// One connected browser window. The runtime creates it, runs the application's
// set-up on it once, and delivers its events one at a time on the window's own strand.
// Not copyable; its elements and handlers live as long as the window.
class Window {
 public:
  explicit Window(std::unique_ptr<Page> page);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Tags: "div", "label", "button", "input" (HTML); "svg", "path" (SVG namespace).
  Element createElement(std::string_view tag);
  Element body();
  void setTitle(std::string_view title);
  // Adds <link rel="stylesheet" type="text/css" href=...> to the page head.
  void linkStyleSheet(std::string_view href);

  // Runs `action` after the current handler has finished and its page changes have
  // been sent to the browser, before the window's next event; actions run in queue order.
  void defer(std::function<void()> action);

  // Keeps `object` alive for as long as the window (state and builders of the
  // application that its handlers refer to); returns a reference to it.
  template <class T>
  T& keep(std::shared_ptr<T> object) {
    T& ref = *object;
    kept_.push_back(std::move(object));
    return ref;
  }

  // Requested once the window's connection has ended: long work of a handler or deferred
  // action checks it and gives up, so that the window can be freed.
  std::stop_token stopToken() const { return stop_.get_token(); }
  // For the runtime: a copy shares the state, so it may request the stop from another
  // thread while the window is busy.
  std::stop_source stopSource() const { return stop_; }

  Page& page() { return *page_; }

 private:
  friend class Element;
  // Declared first so it is destroyed last: the page's handlers may refer to it.
  std::vector<std::shared_ptr<void>> kept_;
  std::unique_ptr<Page> page_;
  std::stop_source stop_;
};

using Setup = std::function<void(Window&)>;

}  // namespace gui
