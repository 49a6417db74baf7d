// A small application of the web-GUI runtime for the browser tests: each control shows
// one behaviour of the runtime (events, input mirroring, deferral, per-window state,
// lifetime of removed elements, a handler that throws, a long computation).
#include "port_argument.hpp"

#include "gui/element.hpp"
#include "gui/run.hpp"
#include "gui/window.hpp"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace {

struct DemoState {
  int count = 0;
  int items = 0;
  int hovers = 0;
  bool locked = false;
  bool armed = false;
  int lateClicks = 0;
};

gui::Element labelled(gui::Window& w, std::string_view tag, std::string_view id,
                      std::string_view text) {
  gui::Element e = w.createElement(tag);
  e.setId(id).setText(text);
  return e;
}

void setup(gui::Window& w) {
  DemoState& state = w.keep(std::make_shared<DemoState>());
  w.setTitle("gui demo");
  w.linkStyleSheet("/static/css/demo.css");
  const gui::Element body = w.body();

  // A counter of this window alone.
  const gui::Element count = labelled(w, "label", "count", "0");
  const gui::Element inc = labelled(w, "button", "inc", "+1");
  inc.onClick([&state, count] { count.setText(std::to_string(++state.count)); });
  const gui::Element lock = labelled(w, "button", "lock", "lock");
  lock.onClick([&state, inc, lock] {
    state.locked = !state.locked;
    inc.setEnabled(!state.locked);
    lock.setText(state.locked ? "unlock" : "lock");
  });

  // Hover in and out.
  const gui::Element hover = labelled(w, "div", "hover", "outside");
  hover.setStyles({{"width", "200px"}, {"height", "40px"}, {"background", "#eee"}});
  hover.onMouseEnter([&state, hover] {
    hover.setText("inside " + std::to_string(++state.hovers)).setStyle("background", "#FFC");
  });
  hover.onMouseLeave([hover] { hover.setText("outside").setStyle("background", "#eee"); });

  // An input whose value a click reads back.
  const gui::Element name = w.createElement("input");
  name.setId("name").setValue("world");
  const gui::Element greet = labelled(w, "button", "greet", "greet");
  const gui::Element greeting = labelled(w, "label", "greeting", "");
  greet.onClick([name, greeting] { greeting.setText("hello " + name.value()); });

  // A deferred action: "working" reaches the browser before the work starts.
  const gui::Element work = labelled(w, "button", "work", "work");
  const gui::Element status = labelled(w, "label", "status", "idle");
  work.onClick([&w, status] {
    status.setText("working");
    w.defer([status] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      status.setText("result 42");
    });
  });

  // A long computation that holds this window's strand only.
  const gui::Element busy = labelled(w, "button", "busy", "busy");
  const gui::Element busyStatus = labelled(w, "label", "busyStatus", "");
  busy.onClick([busyStatus] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
    }
    busyStatus.setText("finished");
  });

  // Items with handlers of their own; clearing them removes elements and their handlers.
  const gui::Element list = w.createElement("div");
  list.setId("list");
  const gui::Element add = labelled(w, "button", "add", "add");
  const gui::Element clicked = labelled(w, "label", "clicked", "");
  add.onClick([&w, &state, list, clicked] {
    const int n = ++state.items;
    const gui::Element item = w.createElement("button");
    item.setClass("item").setText("item " + std::to_string(n));
    item.onClick([clicked, item, n] {
      clicked.setText("item " + std::to_string(n) + " clicked");
      item.remove();
    });
    list.append(item);
  });
  const gui::Element clear = labelled(w, "button", "clear", "clear");
  clear.onClick([list] { list.replaceChildren({}); });

  // Text stays text; classes replace; SVG lives in its namespace.
  const gui::Element markup = labelled(w, "label", "markup", "<b>not bold</b>");
  markup.setClass("one two").setClass("three");
  const gui::Element icon = w.createElement("svg");
  icon.setId("icon").setAttribute("viewBox", "0 0 10 10").setAttribute("width", "20");
  const gui::Element path = w.createElement("path");
  path.setAttribute("d", "M0 0 L10 10").setAttribute("fill", "#A00");
  icon.append(path);

  // Each click sends a batch of 1 MiB, for a browser that stops reading.
  const gui::Element flood = labelled(w, "button", "flood", "flood");
  const gui::Element floodText = labelled(w, "label", "floodText", "");
  flood.onClick([floodText] { floodText.setText(std::string(1 << 20, 'x')); });

  // "late" has no handler until "arm" gives it one: clicks before that are never reported.
  const gui::Element late = labelled(w, "button", "late", "late 0");
  const gui::Element arm = labelled(w, "button", "arm", "arm");
  arm.onClick([&state, late] {
    if (state.armed) return;
    state.armed = true;
    late.onClick([&state, late] { late.setText("late " + std::to_string(++state.lateClicks)); });
  });

  // A handler that throws ends this window only; the page reloads into a fresh one.
  const gui::Element fail = labelled(w, "button", "fail", "fail");
  fail.onClick([] { throw std::runtime_error("demo failure"); });

  body.append({count,  inc,  lock,       hover,     name,  greet,   greeting, work,
               status, busy, busyStatus, add,       clear, clicked, list,     markup,
               icon,   fail, flood,      floodText, late,  arm});
}

}  // namespace

int main(int argc, char** argv) {
  gui::Config config;
  config.port = gui_apps::portArgument(argc, argv);
  gui::run(config, setup);
}
