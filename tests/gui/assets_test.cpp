/*
 * Searches the start page and the client script as plain text for the pieces that the browser side
 * depends on; no script is run.
 */
#include "gui/assets.hpp"
#include "gui/protocol.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Assets, StartPageLoadsTheClientScriptIntoAnEmptyBody) {
  const std::string page(gui::startPage());
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("<script src=\"/gui/client.js\""), std::string::npos);
  EXPECT_NE(page.find("<body></body>"), std::string::npos);
}

TEST(Assets, ClientScriptIsEmbeddedWhole) {
  const std::string script(gui::clientScript());
  EXPECT_NE(script.find("'/ws'"), std::string::npos);
  EXPECT_NE(script.find("location.reload()"), std::string::npos);
  EXPECT_EQ(script.substr(script.size() - 6), "})();\n");  // not cut short
}

// The script bounds its input reports by the server's numbers.
TEST(Assets, ClientScriptKnowsTheServersMessageLimit) {
  const std::string script(gui::clientScript());
  using namespace gui::protocol;
  // The expected declaration is built from the protocol constant, in decimal and with the exact
  // spacing and line end. Changing the constant or the script alone, or merely reformatting that
  // line of the script, therefore fails here.
  EXPECT_NE(script.find("var MAX_MESSAGE = " + std::to_string(maxMessageBytes) + ";\n"),
            std::string::npos);
  EXPECT_NE(script.find("var CUT_UNITS = " + std::to_string(cutUnits) + ";\n"), std::string::npos);
}

}  // namespace
