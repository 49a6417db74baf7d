#pragma once

#include "gui/element.hpp"
#include "gui/window.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gui {

// One page change as it travels to the browser.
struct Change {
  enum class Kind {
    create,           // element, name = tag
    setId,            // element, value
    setClass,         // element, value
    setAttribute,     // element, name, value
    setText,          // element, value
    setValue,         // element, value
    setEnabled,       // element, value "true"/"false"
    setStyle,         // element, name = property, value
    append,           // element = parent, children
    replaceChildren,  // element = parent, children
    remove,           // element
    listen,           // element, name = "click" | "mouseenter" | "mouseleave"
    setTitle,         // value
    linkStyleSheet,   // value = href
    release,          // element: forgotten on both sides
  };
  Kind kind;
  std::uint32_t element = 0;
  std::string name;
  std::string value;
  std::vector<std::uint32_t> children;

  friend bool operator==(const Change&, const Change&) = default;
};

// What the browser would hold of one element.
struct Node {
  std::string tag;
  std::optional<std::string> id;
  std::optional<std::string> cls;
  std::string text;
  std::string value;
  bool enabled = true;
  std::vector<std::pair<std::string, std::string>> style;       // in the order first set
  std::vector<std::pair<std::string, std::string>> attributes;  // id and class excluded
  std::vector<Element> children;
  Element parent;             // null when detached (or for the body)
  std::vector<Event> events;  // events with at least one handler, in registration order

  std::optional<std::string> styleOf(std::string_view property) const;
  std::optional<std::string> attributeOf(std::string_view name) const;
};

// A window without a socket, for tests: the same page model, driven by calls.
// The browser side is simulated: every batch is decoded from its message and applied to a
// model of the browser's document, and confirmed at once (unless held), so removed elements
// are released after the batch that removed them has been sent. Events are reported like the
// client script does: only for events with a handler, on elements the browser still knows.
// A handler that throws closes the window; the call that ran it then throws std::runtime_error.
// close() ends the window as a closed connection does.
class HeadlessWindow {
 public:
  // Creates the window, runs `setup`, sends its batch and runs its deferred actions.
  explicit HeadlessWindow(const Setup& setup);
  ~HeadlessWindow();

  Window& window();

  // A user action as the browser reports it: the event's handlers run, the batch is
  // sent, deferred actions run (each followed by its own batch). As in the browser, an
  // action is not reported on an element without a handler for it, inside display:none,
  // or (clicks) on or inside a disabled button or input. An action on an element that was
  // never in the page is a test error (std::logic_error), as is one on a released element;
  // one on an element removed in a batch not yet confirmed is reported.
  void click(const Element& element);
  void mouseEnter(const Element& element);
  void mouseLeave(const Element& element);
  // The browser's input holds `value`; its report is what the client script sends (whole
  // when it fits the server's message limit, else cut to its beginning).
  void input(const Element& element, std::string_view value);

  // Sends changes made outside any event (as the runtime does within 300 ms). Every other
  // method does this first, so tests may change elements directly and then look.
  void flush();

  // The connection ends (page reloaded, tab closed, browser gone), as the runtime sees it:
  // the window's stop is requested (Window::stopToken), so that long work in a running
  // handler or deferred action can give up; nothing more is sent, waiting deferred actions
  // are dropped, and later user actions and flush() throw std::runtime_error. Safe to call
  // from another thread while a user action runs there (as the runtime's I/O side does); that
  // call returns normally once its handler or deferred action has returned.
  void close();

  // Holds back the confirmation of sent batches (to test events that arrive for
  // elements removed in a batch the browser has not yet applied) and gives it. Input while
  // held is typed before those batches reach the page: a value they set wins.
  void holdConfirmations(bool hold);

  // The page as the browser holds it.
  Node node(const Element& element) const;
  bool isAlive(const Element& element) const;  // not yet released
  Element body();
  std::string title() const;
  std::vector<std::string> styleSheets() const;
  // All descendants of `root` (itself first) in document order.
  std::vector<Element> descendants(const Element& root) const;
  // Elements of the page (from the body, in document order) with this id / class token.
  std::vector<Element> findById(std::string_view id) const;
  std::vector<Element> findByClass(std::string_view cls) const;
  // The texts of the element and everything inside it, in document order (DOM textContent).
  std::string textContent(const Element& element) const;
  // In the document (reachable from the body), as the browser holds it.
  bool isInPage(const Element& element) const;

  // The batches sent since the last call, decoded from the messages on the wire. When removed
  // elements are released, a batch of `release` changes follows the batch that removed them.
  std::vector<std::vector<Change>> takeBatches();
  // The same batches as encoded messages.
  std::vector<std::string> takeMessages();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gui
