/*
 * Runs a window against a simulated browser held in memory. Messages from the WindowDriver are
 * decoded and applied to a BrowserModel, and their batch numbers wait in a queue until settle
 * returns them to the driver as acknowledgements. User actions take the opposite path: they are
 * checked against the model, encoded as the client would send them and passed to the driver.
 * Methods that read the document first send pending changes, then look at the model. The driver,
 * model and queues are shared through Impl, and a failure recorded by the driver's close callback
 * surfaces as an exception from settle.
 */
#include "gui/headless.hpp"

#include "gui/browser_model.hpp"
#include "gui/page.hpp"
#include "gui/protocol.hpp"
#include "gui/window_driver.hpp"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <stop_token>

namespace gui {

std::optional<std::string> Node::styleOf(std::string_view property) const {
  for (const auto& [name, value] : style) {
    if (name == property) return value;
  }
  return std::nullopt;
}

std::optional<std::string> Node::attributeOf(std::string_view name) const {
  for (const auto& [key, value] : attributes) {
    if (key == name) return value;
  }
  return std::nullopt;
}

struct HeadlessWindow::Impl {
  explicit Impl(const Setup& setup)
      : driver(WindowDriver::Transport{
                   [this](std::string message, std::function<void()> onSent) {
                     if (stop.stop_requested()) return;  // nobody to write to
                     deliver(std::move(message));
                     onSent();
                   },
                   [this](std::string_view reason) { closeReason = std::string(reason); }},
               setup) {}

  // The simulated browser applies every message at once, as the client script would.
  void deliver(std::string message) {
    std::string error;
    auto batch = protocol::decodeBatch(message, &error);
    if (!batch) throw std::logic_error("gui: headless: undecodable message: " + error);
    browser.apply(batch->changes);
    pendingAcks.push_back(batch->batch);
    messages.push_back(std::move(message));
  }

  // Confirms what the browser has applied (unless held), then sends the releases that
  // follow, until nothing is left to send.
  void settle() {
    // The inner loop empties the queue; the flush after it may deliver a new batch, which refills
    // the queue and needs another round. A removal, for example, takes two rounds: its own batch
    // is confirmed, the flush sends the release batch, and that is confirmed in turn.
    while (!hold && !pendingAcks.empty() && !closeReason && !ended()) {
      while (!pendingAcks.empty() && !closeReason && !ended()) {
        const std::uint64_t batch = pendingAcks.front();
        // Taken off before receive runs, because a send during receive appends to this same queue.
        pendingAcks.pop_front();
        driver.receive(protocol::encodeAck(batch));
      }
      driver.flush();
    }
    checkFailed();
  }

  // Sends what was changed outside any event and lets the browser confirm it.
  void sync() {
    // Returns quietly on a closed window, so the browser's last state can still be read; callers
    // that must fail use checkOpen first.
    if (closeReason || ended()) return;
    driver.flush();
    settle();
  }

  // Ended by close(), possibly from another thread.
  bool ended() const { return stop.stop_requested(); }

  // Covers failures only. An end through close() is no error here, so an action that is running
  // when the connection ends can return normally.
  void checkFailed() const {
    if (closeReason) throw std::runtime_error("gui: headless window closed: " + *closeReason);
  }

  void checkOpen() const {
    checkFailed();
    if (ended()) throw std::runtime_error("gui: headless window closed: connection ended");
  }

  Page& page() { return driver.window().page(); }
  const Page& page() const { return const_cast<Impl*>(this)->driver.window().page(); }

  // The window is compared first, since handle numbers have a meaning only within one window and
  // could match by chance.
  void checkElement(const Element& element) const {
    if (element.window() != &const_cast<Impl*>(this)->driver.window()) {
      throw std::logic_error("gui: headless: element of another window");
    }
    if (!page().isAlive(element)) throw std::logic_error("gui: headless: element was released");
    if (!browser.has(element.handle())) {
      throw std::logic_error("gui: headless: element unknown to the browser");
    }
  }

  // checkOpen has to come first because sync does not throw on a closed window. The sync then
  // brings the model up to date, so a listener or style set just before the action counts.
  void fire(const Element& element, Event event) {
    checkOpen();
    sync();
    checkElement(element);
    const std::uint32_t h = element.handle();
    // An element that has left the document still passes, which allows an action to cross with a
    // removal not yet confirmed.
    if (browser.placement(h) == BrowserModel::Placement::neverInDocument) {
      throw std::logic_error("gui: headless: " + std::string(protocol::eventName(event)) +
                             " on an element that is not in the page");
    }
    // What the browser would not report: no listener, nothing to point at, a disabled control.
    if (!browser.listens(h, event) || browser.hiddenAt(h)) return;
    // mouseEnter and mouseLeave still go through on a disabled control.
    if (event == Event::click && browser.disabledAt(h)) return;
    driver.receive(protocol::encodeEvent(h, event));
    settle();
  }

  std::vector<Element> find(const std::function<bool(const BrowserModel::Node&)>& match) {
    sync();
    std::vector<Element> out;
    for (const std::uint32_t h : browser.descendants(0)) {
      if (match(browser.at(h))) out.push_back(page().element(h));
    }
    return out;
  }

  BrowserModel browser;
  std::deque<std::uint64_t> pendingAcks;
  std::vector<std::string> messages;
  std::optional<std::string> closeReason;
  bool hold = false;
  WindowDriver driver;  // its set-up and handlers may call back into the members above
  // The window's; close() requests it, as the runtime does when the connection ends.
  std::stop_source stop = driver.window().stopSource();
};

HeadlessWindow::HeadlessWindow(const Setup& setup) : impl_(std::make_unique<Impl>(setup)) {
  // Started only once Impl is complete, because the transport callbacks use its members. settle
  // then confirms what start sent, or throws if the window was closed with a reason.
  impl_->driver.start();
  impl_->settle();
}

HeadlessWindow::~HeadlessWindow() = default;

Window& HeadlessWindow::window() { return impl_->driver.window(); }

void HeadlessWindow::click(const Element& element) { impl_->fire(element, Event::click); }

void HeadlessWindow::mouseEnter(const Element& element) { impl_->fire(element, Event::mouseEnter); }

void HeadlessWindow::mouseLeave(const Element& element) { impl_->fire(element, Event::mouseLeave); }

void HeadlessWindow::input(const Element& element, std::string_view value) {
  impl_->checkOpen();
  impl_->sync();
  impl_->checkElement(element);
  if (!impl_->browser.isInput(element.handle())) {
    throw std::logic_error("gui: headless: input on an element that is not an <input>");
  }
  // The model takes the whole typed value first, since the report may carry only its beginning.
  impl_->browser.setValue(element.handle(), value);
  impl_->driver.receive(protocol::encodeInputReport(element.handle(), value));
  // With confirmations held, the edit counts as made before the browser applied the held
  // batches; one of them may set this input's value, which then replaces the typed one. A
  // value the page took as reported cut stays whole in the browser's input.
  if (impl_->page().isAlive(element) && !impl_->page().valueIsCut(element)) {
    impl_->browser.setValue(element.handle(), impl_->page().value(element));
  }
  impl_->settle();
}

void HeadlessWindow::flush() {
  impl_->checkOpen();
  impl_->sync();
}

// Touches only the stop source, whose request may run while another thread tests it; settle and
// the transport callback notice it at their next check.
void HeadlessWindow::close() { impl_->stop.request_stop(); }

void HeadlessWindow::holdConfirmations(bool hold) {
  impl_->hold = hold;
  impl_->settle();
}

Node HeadlessWindow::node(const Element& element) const {
  impl_->sync();
  impl_->checkElement(element);
  const BrowserModel::Node& n = impl_->browser.at(element.handle());
  Node out;
  out.tag = n.tag;
  out.id = n.id;
  out.cls = n.cls;
  out.text = n.text;
  out.value = n.value;
  out.enabled = n.enabled;
  out.style = n.style;
  out.attributes = n.attributes;
  for (const std::uint32_t child : n.children) out.children.push_back(impl_->page().element(child));
  if (n.parent != BrowserModel::none) out.parent = impl_->page().element(n.parent);
  out.events = n.events;
  return out;
}

bool HeadlessWindow::isAlive(const Element& element) const {
  impl_->sync();
  // A null handle or one of another window gives false here, where checkElement would throw.
  return element.window() == &impl_->driver.window() && impl_->page().isAlive(element);
}

Element HeadlessWindow::body() { return window().body(); }

std::string HeadlessWindow::title() const {
  impl_->sync();
  return impl_->browser.title();
}

std::vector<std::string> HeadlessWindow::styleSheets() const {
  impl_->sync();
  return impl_->browser.styleSheets();
}

std::vector<Element> HeadlessWindow::descendants(const Element& root) const {
  impl_->sync();
  impl_->checkElement(root);
  std::vector<Element> out;
  for (const std::uint32_t h : impl_->browser.descendants(root.handle())) {
    out.push_back(impl_->page().element(h));
  }
  return out;
}

std::vector<Element> HeadlessWindow::findById(std::string_view id) const {
  return impl_->find([&](const BrowserModel::Node& n) { return n.id && *n.id == id; });
}

std::vector<Element> HeadlessWindow::findByClass(std::string_view cls) const {
  return impl_->find([&](const BrowserModel::Node& n) {
    if (!n.cls) return false;
    std::string_view rest = *n.cls;
    // Compares whole tokens. For "btn big" the first round tests "btn" and leaves " big"; the
    // second skips the space, finds no further blank, so min turns npos into 3 and "big" is
    // tested.
    while (!rest.empty()) {
      const std::size_t start = rest.find_first_not_of(" \t\n\f\r");
      if (start == std::string_view::npos) break;
      rest.remove_prefix(start);
      const std::size_t end = std::min(rest.find_first_of(" \t\n\f\r"), rest.size());
      if (rest.substr(0, end) == cls) return true;
      rest.remove_prefix(end);
    }
    return false;
  });
}

std::string HeadlessWindow::textContent(const Element& element) const {
  impl_->sync();
  impl_->checkElement(element);
  return impl_->browser.textContent(element.handle());
}

bool HeadlessWindow::isInPage(const Element& element) const {
  impl_->sync();
  impl_->checkElement(element);
  return impl_->browser.placement(element.handle()) == BrowserModel::Placement::inDocument;
}

std::vector<std::vector<Change>> HeadlessWindow::takeBatches() {
  std::vector<std::vector<Change>> out;
  for (const std::string& message : takeMessages()) {
    // deliver has already decoded each stored message, so the result is used without a check.
    out.push_back(protocol::decodeBatch(message)->changes);
  }
  return out;
}

std::vector<std::string> HeadlessWindow::takeMessages() {
  impl_->sync();
  return std::exchange(impl_->messages, {});
}

}  // namespace gui
