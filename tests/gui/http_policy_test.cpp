/*
 * Pins down how the local page server decides on a request, mostly as tables of inputs with the
 * expected answer. The early tests take one check at a time: Host, Origin, decoding of a static
 * path, and lookup of the decoded path in a real folder built for the test. Two further tests pass
 * whole requests to decide(), where those checks meet and their order shows in the status. The
 * last ones cover content types and the start settings: port, bind address and the URL to open.
 * Failure messages carry the row's input or label, because the rows of a table share one
 * assertion.
 */
#include "gui/http_policy.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace gui::http_policy {
namespace {

namespace fs = std::filesystem;

TEST(HostCheck, AcceptsOnlyThisMachineByLiteralWithTheListeningPort) {
  struct Case {
    // The Host value as sent, with its port if it has one.
    std::string host;
    std::uint16_t port;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1:8023", 8023, true},
      {"localhost:8023", 8023, true},
      {"LocalHost:8023", 8023, true},
      {"[::1]:8023", 8023, true},
      {"[fe80::1]:8023", 8023, true},
      {"192.168.1.20:8023", 8023, true},  // a user who set ADDR reaches the page by address
      {"0.0.0.0:8023", 8023, true},
      {"localhost", 80, true},  // the default port may be left out
      {"127.0.0.1", 80, true},
      {"localhost", 8023, false},
      {"127.0.0.1:8024", 8023, false},
      {"127.0.0.1:08023", 8023, false},
      {"127.0.0.1:", 8023, false},
      {"127.0.0.1:8023:8023", 8023, false},
      {"evil.example:8023", 8023, false},  // DNS rebinding: a name that resolves to us
      {"localhost.:8023", 8023, false},
      {"sub.localhost:8023", 8023, false},
      {"127.1:8023", 8023, false},
      {"127.0.0.256:8023", 8023, false},
      {"127.0.0.01:8023", 8023, false},
      {"127.0.0.1.:8023", 8023, false},
      {"1.2.3.4.5:8023", 8023, false},
      {"::1:8023", 8023, false},
      {"[::1]", 8023, false},
      {"[::1:8023", 8023, false},
      {"[localhost]:8023", 8023, false},
      {"[fe80::1%25eth0]:8023", 8023, false},
      {"[::1]x:8023", 8023, false},
      {"", 8023, false},
      {":8023", 8023, false},
      {"127.0.0.1:8023 ", 8023, false},
      {"user@127.0.0.1:8023", 8023, false},
  };
  for (const Case& c : cases) {
    // The quotes make the empty host and the one ending in a space recognisable in a failure
    // message.
    EXPECT_EQ(isAllowedHost(c.host, c.port), c.allowed) << '"' << c.host << "\" port " << c.port;
  }
}

TEST(OriginCheck, RequiresThePagesOwnOriginExactly) {
  struct Case {
    std::string origin;
    // Host value of the same request; the origin is compared with this and not with a fixed list.
    std::string host;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:8023", "127.0.0.1:8023", true},
      {"http://localhost:8023", "localhost:8023", true},
      {"http://[::1]:8023", "[::1]:8023", true},
      {"http://localhost:8023", "127.0.0.1:8023", false},  // another origin of the same machine
      {"https://127.0.0.1:8023", "127.0.0.1:8023", false},
      {"http://127.0.0.1:8024", "127.0.0.1:8023", false},
      {"http://127.0.0.1", "127.0.0.1:8023", false},
      {"http://127.0.0.1:8023/", "127.0.0.1:8023", false},
      {"http://evil.example:8023", "127.0.0.1:8023", false},
      {"http://evil.example:8023", "evil.example:8023", false},  // allowed Host required too
      {"null", "127.0.0.1:8023", false},
      {"", "127.0.0.1:8023", false},
      {"HTTP://127.0.0.1:8023", "127.0.0.1:8023", false},
  };
  for (const Case& c : cases) {
    // The listening port stays 8023 for the whole table, so a row's result depends on its origin
    // and host alone.
    EXPECT_EQ(isAllowedOrigin(c.origin, c.host, 8023), c.allowed)
        << '"' << c.origin << "\" for host " << c.host;
  }
}

TEST(StaticPathDecoding, DecodesOnceAndRefusesHostileForms) {
  struct Case {
    std::string encoded;
    // badRequest marks text that is malformed or decodes to a forbidden byte; notFound marks
    // readable text that names nothing to serve. decide() turns them into 400 and 404, as the
    // end-to-end rows show.
    PathError error;
    // Empty in each refused row, so a refusal must not leave the segments decoded before the bad
    // one behind.
    std::vector<std::string> segments;
  };
  // For a%2525b the single pass turns %25 into % and leaves the rest, giving a%25b; a second pass
  // would make it a%b. Bytes ED A0 80 would stand for U+D800, which UTF-8 doesn't allow. The name
  // of 5000 letters has nothing malformed in it, so its length gives notFound and not badRequest.
  const std::vector<Case> cases = {
      {"css/style.css", PathError::none, {"css", "style.css"}},
      {"data/my%20board.board", PathError::none, {"data", "my board.board"}},
      {"a%2525b", PathError::none, {"a%25b"}},  // decoded once only
      {"%E6%95%B0%E7%8B%AC.board", PathError::none, {"\xE6\x95\xB0\xE7\x8B\xAC.board"}},
      {"file..name", PathError::none, {"file..name"}},
      {"..", PathError::notFound, {}},
      {"css/../../etc/passwd", PathError::notFound, {}},
      {"%2e%2e/etc/passwd", PathError::notFound, {}},
      {"%2E%2E", PathError::notFound, {}},
      {"./css/style.css", PathError::notFound, {}},
      {"css/.", PathError::notFound, {}},
      {".git/config", PathError::notFound, {}},
      {"data/.env", PathError::notFound, {}},
      {"%2egit/config", PathError::notFound, {}},
      {"", PathError::notFound, {}},
      {"css/", PathError::notFound, {}},  // a directory: no listings
      {"css//style.css", PathError::notFound, {}},
      {"/etc/passwd", PathError::notFound, {}},
      {"..%2fetc%2fpasswd", PathError::badRequest, {}},
      {"css%2Fstyle.css", PathError::badRequest, {}},
      {"..%5c..%5cwindows", PathError::badRequest, {}},
      {"css\\style.css", PathError::badRequest, {}},
      {"style.css%00.png", PathError::badRequest, {}},
      {"a%0Ab", PathError::badRequest, {}},
      {"a%7Fb", PathError::badRequest, {}},
      {"a\tb", PathError::badRequest, {}},
      {"a%", PathError::badRequest, {}},
      {"a%4", PathError::badRequest, {}},
      {"a%zz", PathError::badRequest, {}},
      {"a%C0%AE%C0%AE", PathError::badRequest, {}},  // overlong "..": invalid UTF-8
      {"a%FF", PathError::badRequest, {}},
      {"a%ED%A0%80", PathError::badRequest, {}},  // a surrogate
      {"a%E6%95", PathError::badRequest, {}},     // cut short
      {std::string(5000, 'a'), PathError::notFound, {}},
  };
  for (const Case& c : cases) {
    const DecodedPath d = decodeStaticPath(c.encoded);
    EXPECT_EQ(d.error, c.error) << '"' << c.encoded << '"';
    EXPECT_EQ(d.segments, c.segments) << '"' << c.encoded << '"';
  }
}

// A static folder with files, a hidden file, a directory and links in and out of it.
class StaticFolder : public ::testing::Test {
 protected:
  // Lays out a new tree for each test. The static folder is base_/root, and the outside folder and
  // root-sibling.txt lie next to it. The sibling's name starts with "root" on purpose of the
  // check: comparing paths as plain text without a separator would take base_/root-sibling.txt for
  // something inside base_/root.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "static-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer,
    // and pattern holds the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // The temporary directory may itself be reached through a link. Resolved files are compared
    // with root_ as paths, so root_ must have its links resolved too, or correct results would
    // look different.
    base_ = fs::canonical(pattern);
    root_ = base_ / "root";
    // Also creates root_ itself, which the files and links below need.
    fs::create_directories(root_ / "css");
    fs::create_directories(root_ / ".git");
    fs::create_directories(base_ / "outside");
    write(root_ / "css" / "style.css");
    write(root_ / ".git" / "config");
    write(root_ / ".env");
    write(base_ / "outside" / "secret.txt");
    write(base_ / "root-sibling.txt");
    fs::create_symlink(root_ / "css" / "style.css", root_ / "inner-link.css");
    fs::create_symlink(base_ / "outside" / "secret.txt", root_ / "outer-link.txt");
    fs::create_symlink(base_ / "outside", root_ / "outer-dir");
    fs::create_symlink(root_ / ".env", root_ / "env-link");
    // A relative target counts from the folder holding the link, here root_, so this one leads to
    // base_/root-sibling.txt.
    fs::create_symlink("../root-sibling.txt", root_ / "relative-out.txt");
    // Creating a link doesn't require its target to exist, which is what allows this one and the
    // loop below, where loop-a is made before loop-b.
    fs::create_symlink(root_ / "missing", root_ / "dangling");
    fs::create_symlink(root_ / "loop-b", root_ / "loop-a");
    fs::create_symlink(root_ / "loop-a", root_ / "loop-b");
    // The link's own name has no leading dot, so looking at the requested segments can't reveal
    // the hidden folder; the resolved path has to be examined as well.
    fs::create_symlink(root_ / ".git", root_ / "git-link");
    // Leads back to the root, so a path through it can be legitimate (css/style.css) or hidden
    // (.env), depending on where it ends.
    fs::create_symlink(root_, root_ / "root-link");
    ASSERT_EQ(mkfifo((root_ / "pipe").c_str(), 0600), 0);
  }
  // remove_all deletes links without following them, so root-link and the loop don't send it round
  // in circles.
  void TearDown() override { fs::remove_all(base_); }

  // Content doesn't matter to these tests, only that a regular file exists. An ofstream creates no
  // folders, so SetUp makes the directories before calling this.
  static void write(const fs::path& p) { std::ofstream(p) << "x"; }

  // Holds both the static folder and the things outside it, so removing this one directory cleans
  // up everything.
  fs::path base_;
  fs::path root_;
};

// The segments arrive already decoded, and what counts is where the path ends once links are
// followed. inner-link.css is served and comes back as root/css/style.css, the target and not the
// link, while a link that ends outside the root or at a hidden name yields nothing. An empty
// segment list means the root itself, a directory, and also yields nothing.
TEST_F(StaticFolder, ServesRegularFilesInsideAndNothingElse) {
  struct Case {
    std::vector<std::string> segments;
    // nullopt stands for each kind of refusal alike: missing, hidden, outside or not a regular
    // file.
    std::optional<fs::path> file;  // relative to the root
  };
  const std::vector<Case> cases = {
      {{"css", "style.css"}, fs::path("css/style.css")},
      {{"inner-link.css"}, fs::path("css/style.css")},
      {{"css"}, std::nullopt},  // directory
      {{"css", "missing.css"}, std::nullopt},
      {{"outer-link.txt"}, std::nullopt},
      {{"outer-dir", "secret.txt"}, std::nullopt},
      {{"relative-out.txt"}, std::nullopt},
      {{"env-link"}, std::nullopt},  // a link to a hidden file
      {{"dangling"}, std::nullopt},
      {{"loop-a"}, std::nullopt},              // a symlink loop ends in nothing, not in a hang
      {{"git-link", "config"}, std::nullopt},  // a hidden folder reached through a link
      {{"root-link", "css", "style.css"}, fs::path("css/style.css")},
      {{"root-link", ".env"}, std::nullopt},
      {{"pipe"}, std::nullopt},                 // not a regular file: opening it would block
      {{std::string(300, 'a')}, std::nullopt},  // longer than a file name may be
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = resolveStaticFile(root_, c.segments);
    std::string shown;
    for (const auto& s : c.segments) shown += "/" + s;
    if (c.file) {
      // Has to stop the test on failure, because the next line dereferences the optional.
      ASSERT_TRUE(got.has_value()) << shown;
      EXPECT_EQ(*got, root_ / *c.file) << shown;
    } else {
      // The streamed part is evaluated only if the expectation fails, which means got holds a
      // path, so the dereference is valid there.
      EXPECT_FALSE(got.has_value()) << shown << " gave " << got->string();
    }
  }
}

// Runs raw targets through routing, decoding and file lookup together. The query plays no part in
// finding the file, so style.css?v=2 is served like style.css. A hidden or outside file gives the
// same 404 as a missing one, which doesn't tell the client that it exists. Targets that don't
// start with a slash, such as * or a full URL, give 400.
TEST_F(StaticFolder, RequestsAreDecidedEndToEnd) {
  // The port has to agree with the Host set in the loop below, or the Host check would refuse the
  // rows before their targets mattered.
  const Site site{8023, root_};
  struct Case {
    std::string method;
    std::string target;
    unsigned status;
    Resource resource;
  };
  const std::vector<Case> cases = {
      {"GET", "/static/css/style.css", 200, Resource::staticFile},
      {"HEAD", "/static/css/style.css", 200, Resource::staticFile},
      {"GET", "/static/css/style.css?v=2", 200, Resource::staticFile},
      {"GET", "/static/css/style%2Ecss", 200, Resource::staticFile},
      {"GET", "/static/.git/config", 404, Resource::none},
      {"GET", "/static/.env", 404, Resource::none},
      {"GET", "/static/css/../.env", 404, Resource::none},
      {"GET", "/static/%2e%2e/root-sibling.txt", 404, Resource::none},
      {"GET", "/static/..%2froot-sibling.txt", 400, Resource::none},
      {"GET", "/static/outer-link.txt", 404, Resource::none},
      {"GET", "/static/css", 404, Resource::none},
      {"GET", "/static/css/", 404, Resource::none},
      {"GET", "/static/", 404, Resource::none},
      {"GET", "/static", 404, Resource::none},
      {"GET", "/../etc/passwd", 404, Resource::none},
      {"GET", "/", 200, Resource::startPage},
      {"GET", "/?x=1", 200, Resource::startPage},
      {"HEAD", "/", 200, Resource::startPage},
      {"GET", "/gui/client.js", 200, Resource::clientScript},
      {"GET", "/index.html", 404, Resource::none},
      {"GET", "/ws", 426, Resource::none},  // without the upgrade
      {"POST", "/", 405, Resource::none},
      {"PUT", "/static/css/style.css", 405, Resource::none},
      {"DELETE", "/static/css/style.css", 405, Resource::none},
      {"OPTIONS", "/", 405, Resource::none},
      {"GET", "http://127.0.0.1:8023/", 400, Resource::none},
      {"GET", "*", 400, Resource::none},
  };
  for (const Case& c : cases) {
    // Made anew for each row, so nothing carries over; fields not set here keep their defaults.
    Request r;
    r.method = c.method;
    r.target = c.target;
    r.hostFields = 1;
    r.host = "127.0.0.1:8023";
    const Decision d = decide(r, site);
    EXPECT_EQ(d.status, c.status) << c.method << ' ' << c.target;
    EXPECT_EQ(d.resource, c.resource) << c.method << ' ' << c.target;
  }
  // The table compares neither the file nor the content type, so one served request is checked for
  // both. Its Host is localhost, which takes the second accepted spelling through decide() as
  // well.
  Request css;
  css.method = "GET";
  css.target = "/static/css/style.css";
  css.hostFields = 1;
  css.host = "localhost:8023";
  const Decision d = decide(css, site);
  EXPECT_EQ(d.file, root_ / "css" / "style.css");
  EXPECT_EQ(d.contentType, "text/css; charset=utf-8");
}

// These rows ask for / and /ws only, so the static root needn't exist. Several also fix which
// check wins: a foreign Host is refused with 403 even when the Origin matches it, and an upgrade
// sent by POST gets 405 while one sent by HEAD gets 426.
TEST(RequestDecision, GuardsHostOriginHeadersAndBodies) {
  const Site site{8023, fs::path("/nonexistent-static-root")};
  struct Case {
    // Label for failure messages, needed because many rows share the same target.
    std::string what;
    Request request;
    unsigned status;
    Resource resource;
    // Whether the connection must end after the answer. An unread body would otherwise be taken
    // for the start of the next request, and a request with a broken header section leaves the
    // connection just as doubtful. A plain refusal such as 403 leaves it open.
    bool close;
  };
  // Builds a request that is accepted as it stands, so that a row's result comes from the one
  // thing it changes.
  const auto get = [](std::string_view target) {
    Request r;
    r.method = "GET";
    r.target = target;
    r.hostFields = 1;
    r.host = "127.0.0.1:8023";
    return r;
  };
  // nullopt means the Origin header is absent, which is refused: an upgrade has to prove where it
  // comes from.
  const auto upgrade = [&](std::optional<std::string_view> origin) {
    Request r = get("/ws");
    r.webSocketUpgrade = true;
    r.origin = origin;
    return r;
  };
  // Works on its own copy of the request and returns it, so a row can be written in place inside
  // the table.
  const auto with = [](Request r, auto change) {
    change(r);
    return r;
  };
  const std::vector<Case> cases = {
      {"page", get("/"), 200, Resource::startPage, false},
      {"window", upgrade("http://127.0.0.1:8023"), 101, Resource::webSocket, false},
      {"foreign origin", upgrade("http://evil.example"), 403, Resource::none, false},
      {"other local origin", upgrade("http://localhost:8023"), 403, Resource::none, false},
      {"no origin", upgrade(std::nullopt), 403, Resource::none, false},
      {"foreign host", with(get("/"), [](Request& r) { r.host = "evil.example:8023"; }), 403,
       Resource::none, false},
      {"foreign host upgrade",
       with(upgrade("http://evil.example:8023"), [](Request& r) { r.host = "evil.example:8023"; }),
       403, Resource::none, false},
      {"no host",
       with(get("/"),
            [](Request& r) {
              // Count and value are both cleared to describe a request without any Host header, as
              // opposed to one with an empty value.
              r.hostFields = 0;
              r.host = "";
            }),
       400, Resource::none, true},
      {"two hosts", with(get("/"), [](Request& r) { r.hostFields = 2; }), 400, Resource::none,
       true},
      {"too many fields", with(get("/"), [](Request& r) { r.fieldCount = maxHeaderFields + 1; }),
       431, Resource::none, true},
      {"get with body", with(get("/"), [](Request& r) { r.hasBody = true; }), 413, Resource::none,
       true},
      {"post with body",
       with(get("/"),
            [](Request& r) {
              // The method is judged before the body: this gives 405 where a GET with a body gives
              // 413. The connection still closes, as the body remains unread.
              r.method = "POST";
              r.hasBody = true;
            }),
       405, Resource::none, true},
      {"upgrade by post",
       with(upgrade("http://127.0.0.1:8023"), [](Request& r) { r.method = "POST"; }), 405,
       Resource::none, false},
      {"head upgrade",
       with(upgrade("http://127.0.0.1:8023"), [](Request& r) { r.method = "HEAD"; }), 426,
       Resource::none, false},
  };
  for (const Case& c : cases) {
    const Decision d = decide(c.request, site);
    EXPECT_EQ(d.status, c.status) << c.what;
    EXPECT_EQ(d.resource, c.resource) << c.what;
    EXPECT_EQ(d.close, c.close) << c.what;
  }
}

// A dot in a folder name doesn't count, as dir.css/file shows, and a name ending in a dot has no
// extension. Unknown or missing extensions fall back to application/octet-stream instead of a
// guess from the content.
TEST(MimeTypes, FollowTheExtensionCaseInsensitively) {
  struct Case {
    std::string name;
    std::string type;
  };
  const std::vector<Case> cases = {
      {"style.css", "text/css; charset=utf-8"},
      {"app.js", "text/javascript; charset=utf-8"},
      {"index.HTML", "text/html; charset=utf-8"},
      {"icon.svg", "image/svg+xml"},
      {"a.png", "image/png"},
      {"a.json", "application/json"},
      {"notes.txt", "text/plain; charset=utf-8"},
      {"favicon.ico", "image/x-icon"},
      {"font.woff2", "font/woff2"},
      {"photo.JPeG", "image/jpeg"},
      {"x.board", "application/octet-stream"},
      {"README", "application/octet-stream"},
      {"archive.tar.gz", "application/octet-stream"},
      {"dir.css/file", "application/octet-stream"},
      {"trailing.", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(mimeType(c.name), c.type) << c.name;
}

TEST(StartConfiguration, PortAddressAndUrl) {
  struct PortCase {
    // Wider than a port and signed, so that out-of-range input reaches the check intact. Cut to 16
    // bits, 65536 would become 0, which is accepted.
    std::int64_t port;
    // nullopt means refused, whereas 0 is a valid setting: binding to port 0 lets the system pick
    // a free one.
    std::optional<std::uint16_t> listening;
  };
  for (const PortCase& c : std::vector<PortCase>{{0, 0},
                                                 {8023, 8023},
                                                 {65535, 65535},
                                                 {65536, std::nullopt},
                                                 {-1, std::nullopt},
                                                 {INT64_MIN, std::nullopt},
                                                 {INT64_MAX, std::nullopt}}) {
    EXPECT_EQ(listeningPort(c.port), c.listening) << c.port;
  }

  struct AddressCase {
    std::optional<std::string> env;
    // The address to bind, without brackets even if the input had them. Of the names only
    // localhost is accepted, and text with a port attached is refused.
    std::optional<std::string> address;
  };
  for (const AddressCase& c : std::vector<AddressCase>{{std::nullopt, "127.0.0.1"},
                                                       {"", "127.0.0.1"},
                                                       {"127.0.0.1", "127.0.0.1"},
                                                       {"0.0.0.0", "0.0.0.0"},
                                                       {"::1", "::1"},
                                                       {"[::1]", "::1"},
                                                       {"::", "::"},
                                                       {"localhost", "127.0.0.1"},
                                                       {"example.com", std::nullopt},
                                                       {"127.0.0.1:80", std::nullopt},
                                                       {"[::1", std::nullopt},
                                                       {"300.1.1.1", std::nullopt}}) {
    // The view points into c.env, which outlives the call, and the condition keeps unset apart
    // from empty.
    const auto env = c.env ? std::optional<std::string_view>(*c.env) : std::nullopt;
    EXPECT_EQ(bindAddress(env), c.address) << c.env.value_or("(unset)");
  }

  struct UrlCase {
    std::string address;
    std::uint16_t port;
    std::string url;
  };
  for (const UrlCase& c : std::vector<UrlCase>{{"127.0.0.1", 8023, "http://127.0.0.1:8023/"},
                                               {"::1", 41000, "http://[::1]:41000/"},
                                               {"0.0.0.0", 8023, "http://127.0.0.1:8023/"},
                                               {"::", 8023, "http://[::1]:8023/"},
                                               {"192.168.1.20", 80, "http://192.168.1.20:80/"}}) {
    EXPECT_EQ(pageUrl(c.address, c.port), c.url) << c.address;
  }
}

}  // namespace
}  // namespace gui::http_policy
