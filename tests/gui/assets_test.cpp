#include "gui/assets.hpp"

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

}  // namespace
