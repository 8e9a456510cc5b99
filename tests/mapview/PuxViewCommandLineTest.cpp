// The files named on the command line: how one command-line text splits, and what the view opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "mapview/CommandLineText.h"
#include "mapview/PuxView.h"

namespace {

// The two open links only record what they are given, so no file is read. userLayerFiles gets one
// entry per call, which lets a test tell one call with two paths from two calls with one path
// each.
struct CommandLineViewFixture {
  CommandLineViewFixture() {
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    links.openWorkFile = [this](const std::string& path) { workFiles.push_back(path); };
    links.openUserLayerFiles = [this](const std::vector<std::string>& paths) { userLayerFiles.push_back(paths); };
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
  }

  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  // Declared after frameHooks and doc, so it is destroyed before the objects it was built on.
  std::unique_ptr<CPuxView> view;
  std::vector<std::string> workFiles;
  std::vector<std::vector<std::string>> userLayerFiles;
};

using Paths = std::vector<std::string>;

}  // namespace

// A quote keeps blanks inside one argument, and a quote left open takes the rest of the text. Two
// blanks in a row give an empty argument between them, a leading blank gives an empty first one,
// and a newline splits like a blank. The argument of 4097 characters is left out, while its
// neighbours stay.
TEST(CommandLine, TextSplitsAtBlanksWithQuotedArguments) {
  struct Case {
    std::string text;
    Paths args;
  } cases[] = {
      {"", {}},
      {"/d/a.gen", {"/d/a.gen"}},
      {"/d/a.gen /d/b.vnt", {"/d/a.gen", "/d/b.vnt"}},
      {"\"/d/my maps/a.wrk\" /d/b.gen", {"/d/my maps/a.wrk", "/d/b.gen"}},
      {"/d/b.gen \"/d/my maps/c.gen\"", {"/d/b.gen", "/d/my maps/c.gen"}},
      {"/d/a.gen  /d/b.gen", {"/d/a.gen", "", "/d/b.gen"}},
      {" /d/a.gen", {"", "/d/a.gen"}},
      {"/d/a.gen\n/d/b.gen", {"/d/a.gen", "/d/b.gen"}},
      {"\"/d/open quote.gen", {"/d/open quote.gen"}},
      {"/d/a.gen " + std::string(4097, 'x') + " /d/b.gen", {"/d/a.gen", "/d/b.gen"}},
  };
  for (const Case& c : cases) {
    // Cut to 60 characters because the last case is over 4000 long.
    SCOPED_TRACE(c.text.substr(0, 60));
    EXPECT_EQ(SplitCommandLineText(c.text), c.args);
  }
}

// Only the first argument decides, and the case of its extension does not matter. A .wrk in a
// later place is passed on with the user layers. Empty arguments are dropped from that list: two
// blanks split into three arguments, yet two paths arrive. If nothing is left, neither link is
// called.
TEST(CommandLine, AFirstWorkFileOpensAloneElseEveryUserLayer) {
  struct Case {
    std::string text;
    Paths workFiles;
    std::vector<Paths> userLayers;
  } cases[] = {
      {"\"/d/my maps/a.wrk\" /d/b.gen", {"/d/my maps/a.wrk"}, {}},
      {"/d/A.WRK", {"/d/A.WRK"}, {}},
      {"/d/b.gen /d/c.vnt", {}, {{"/d/b.gen", "/d/c.vnt"}}},
      {"\"/d/my maps/b.gen\" /d/c.gen", {}, {{"/d/my maps/b.gen", "/d/c.gen"}}},
      {"/d/b.gen /d/a.wrk", {}, {{"/d/b.gen", "/d/a.wrk"}}},
      {"/d/b.gen  /d/c.gen", {}, {{"/d/b.gen", "/d/c.gen"}}},
      // An empty first argument is no work file.
      {" /d/a.wrk", {}, {{"/d/a.wrk"}}},
      {"", {}, {}},
      {"   ", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The recorded lists grow with each call, so every case needs a new fixture.
    CommandLineViewFixture f;
    f.view->OnOpenCommandLineFiles(c.text);
    EXPECT_EQ(f.workFiles, c.workFiles);
    EXPECT_EQ(f.userLayerFiles, c.userLayers);
  }
}

// The list overload takes each element as one finished path, so blanks and quote characters inside
// it stay as they are.
TEST(CommandLine, ArgumentsFromTheSystemAreNotSplitAgain) {
  CommandLineViewFixture f;
  f.view->OpenCommandLineFiles({"/d/my maps/\"quoted\" b.gen", "/d/c.gen"});
  EXPECT_TRUE(f.workFiles.empty());
  EXPECT_EQ(f.userLayerFiles, (std::vector<Paths>{{"/d/my maps/\"quoted\" b.gen", "/d/c.gen"}}));
}
