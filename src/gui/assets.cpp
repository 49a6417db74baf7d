#include "gui/assets.hpp"

namespace gui {

namespace {

// The title and style sheet come later as page changes; the body stays empty until the first batch.
constexpr std::string_view page =
    "<!DOCTYPE html>\n"
    "<html>\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title></title>\n"
    // No icon: without this the browser asks for /favicon.ico on every load (a 404).
    "<link rel=\"icon\" href=\"data:,\">\n"
    "<script src=\"/gui/client.js\" defer></script>\n"
    "</head>\n"
    "<body></body>\n"
    "</html>\n";

}  // namespace

std::string_view startPage() { return page; }

}  // namespace gui
