// The link with the navigation application: settings found in the config folder, requests polled from the
// link folder beside its executable, each newer request handled once by a search of the named layer.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/DocFiles.h"
#include "TestSupport.h"
#include "document/WorkFiles.h"
#include "document/GenLayerFactory.h"
#include "exchange/NavRequest.h"
#include "platform/Sjis.h"
#include "platform/files/Profile.h"
#include "userlayer/Gen.h"

namespace {

// Runs the document's link to the navigation program against a temporary folder tree and checks
// which requests it acts on and what they select. LinkDoc lays out the tree, writes the settings
// file and installs the settings and hooks. A test then starts the link, writes a request and
// polls by hand, because LinkHooks only records the timer it is asked for. The request's
// last-write time decides whether a poll handles it, so the tests set that time themselves. The
// last test feeds XML straight to NavHandler, without a document.
class LinkHooks : public workfiles::WorkHooks {
 public:
  void StartAppLinkTimer(int seconds) override { timers.push_back(seconds); }
  std::vector<int> timers;
};

// A document with the link started against a temporary program folder.
struct LinkDoc {
  // Declaration order matters: members are destroyed in reverse, so the document goes before the
  // factory, the hooks and the folder it was given.
  vntest::TempDir dir;
  DocProfileReset profile;
  LinkHooks hooks;
  AppSettings* previous = nullptr;
  GenLayerFactory factory;
  CPuxDoc doc;
  std::string settings, linkFolder, request, work;

  LinkDoc() {
    hooks.settings.getSysEnvMode = 1;
    previous = InstallAppSettings(&hooks.settings);
    doc.SetViewHooks(&hooks);
    doc.SetUserLayerFactory(&factory);
    settings = CPuxDoc::PescoriaSettingsPath();
    std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
    // The link folder is found from this path: with the program at /t/bin/Pescoria64.exe it is
    // /t/Contents/Link/, then the login name. The executable itself is not created, only its
    // folder.
    std::ofstream(settings) << "[Pescoria]\r\ntimer=2\r\npath=" << dir.Path() << "bin/Pescoria64.exe\r\n";
    const passwd* pw = ::getpwuid(::getuid());
    linkFolder = dir.Path() + "Contents/Link/" + pw->pw_name + "/";
    std::filesystem::create_directories(linkFolder);
    std::filesystem::create_directories(dir.Path() + "bin");
    ::chmod(linkFolder.c_str(), 0700);
    request = linkFolder + "psa_AppLinkFromPescoria.xml";
    std::filesystem::create_directories(dir.Path() + "data");
    docfiles::WritePointGen(dir, "data/a.gen", {{139.70, 35.68}, {139.71, 35.69}, {139.72, 35.70}});
    work = dir.Write("w.wrk", workfiles::WorkText({"GenFile=data\\a.gen"}));
  }
  ~LinkDoc() {
    std::remove(settings.c_str());
    // The installed settings live inside hooks, which is destroyed right after this body, so the
    // earlier ones must be put back here.
    InstallAppSettings(previous);
  }
  // Writes the request with a last-write time `second` seconds into 2030.
  void Request(const std::string& body, int second) {
    std::ofstream(request, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << body;
    ::chmod(request.c_str(), 0600);
    // Writing the file has just set its time to now, so the wanted time has to be set last.
    Touch(second);
  }
  // Leaves the content alone and sets whole seconds, so two requests made in the same instant of a
  // test run still differ: 1 and 2 give 1893456001 and 1893456002.
  void Touch(int second) {
    const timespec t[2] = {{1893456000 + second, 0}, {1893456000 + second, 0}};
    ::utimensat(AT_FDCWD, request.c_str(), t, 0);
  }
  // The file element must lie inside app, or the request opens no work file; the "file outside
  // app" case checks that.
  std::string FileBlock(const char* inner) const {
    return "<app name=\"nav\"><file path=\"" + work + "\">" + inner + "</file></app>";
  }
  // Gives -1 when there is no such layer, which cannot be mistaken for a count of 0 selected.
  int Selected(std::size_t layer = 0) {
    return layer < doc.UserLayers().size() ? (*std::next(doc.UserLayers().begin(), static_cast<long>(layer)))->CountSelected() : -1;
  }
};

// A whole-value search that fits one of the three points; a search for "p" that only has to be
// contained fits all three.
const char* const kFindP1 = "<layer path=\"data\\a.gen\"/><item name=\"タイトル\"/><findStr operator=\"完全\" value=\"p1\"/>";

}  // namespace

TEST(DocPescoriaLink, StartFindsTheLinkFolderBesideTheExecutable) {
  LinkDoc d;
  d.doc.StartPescoriaLink();
  EXPECT_EQ(d.hooks.timers, std::vector<int>{2});
  EXPECT_EQ(d.doc.PescoriaLink().linkFolder, d.linkFolder);
  EXPECT_EQ(d.doc.PescoriaLink().requestPath, d.request);
  EXPECT_EQ(d.doc.PescoriaLink().answerPath, d.linkFolder + "psa_AppLinkToPescoria.txt");
}

TEST(DocPescoriaLink, RequestsSearchTheNamedLayer) {
  struct Case {
    const char* name;
    std::string body;  // inside the file block unless it starts with "<app" or "<file"
    int selected;      // -1: no work file opened
    const char* message;
  };
  const Case cases[] = {
      {"whole value", kFindP1, 1, nullptr},
      {"an unknown operator contains", "<layer path=\"data\\a.gen\"/><item name=\"タイトル\"/><findStr operator=\"後方\" value=\"p\"/>", 3, nullptr},
      {"no operator contains", "<layer path=\"data\\a.gen\"/><item name=\"タイトル\"/><findStr value=\"2\"/>", 1, nullptr},
      {"false ignores case", "<layer path=\"data\\a.gen\"/><item name=\"タイトル\"/><findStr operator=\"完全\" value=\"P1\" case-sensitive=\"false\"/>", 1, nullptr},
      {"FALSE keeps case", "<layer path=\"data\\a.gen\"/><item name=\"タイトル\"/><findStr operator=\"完全\" value=\"P1\" case-sensitive=\"FALSE\"/>", 0, "該当するデータが見つかりませんでした。"},
      {"unknown item", "<layer path=\"data\\a.gen\"/><item name=\"色\"/><findStr value=\"p\"/>", 0, "項目名が不正です。色"},
      {"another layer path", "<layer path=\"b.gen\"/><item name=\"タイトル\"/><findStr value=\"p\"/>", 0, nullptr},
      {"file outside app", "<r><file path=\"WORK\"><layer path=\"data\\a.gen\"/><item name=\"タイトル\"/><findStr value=\"p\"/></file><app/></r>", -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkDoc d;
    d.doc.StartPescoriaLink();
    std::string body = c.body;
    // This body brings its own file element, so only the path is filled in; the other bodies are
    // wrapped by FileBlock.
    if (body.rfind("<r>", 0) == 0) {
      body.replace(body.find("WORK"), 4, d.work);
    } else {
      body = d.FileBlock(body.c_str());
    }
    d.Request(body, 1);
    vntest::ScopedMessageBoxes boxes;
    d.doc.PollPescoriaRequest();
    if (c.selected < 0) {
      EXPECT_TRUE(d.doc.UserLayers().empty());
    } else {
      ASSERT_EQ(d.doc.UserLayers().size(), 1u);
      EXPECT_EQ(d.Selected(), c.selected);
    }
    if (c.message) {
      EXPECT_EQ(boxes.OnlyText(), vntest::Sj(c.message));
    } else {
      EXPECT_TRUE(boxes.Boxes().empty());
    }
  }
}

TEST(DocPescoriaLink, ARequestIsHandledOncePerWriteAndTheWorkFileOpenedOnce) {
  LinkDoc d;
  d.doc.StartPescoriaLink();
  d.Request(d.FileBlock(kFindP1), 1);
  d.doc.PollPescoriaRequest();
  ASSERT_EQ(d.doc.UserLayers().size(), 1u);
  EXPECT_EQ(d.Selected(), 1);
  // Opened by hand after the link's work file: a reopening would close it.
  ASSERT_TRUE(d.doc.OpenUserLayerFiles({docfiles::WritePointGen(d.dir, "b.gen", {{139.8, 35.7}})}));
  // Cleared by hand, so that handling the request again would show as a selection of 1.
  d.doc.UserLayers().front()->DeselectAll();
  d.doc.PollPescoriaRequest();
  EXPECT_EQ(d.Selected(), 0) << "the same write is not handled twice";
  d.Touch(2);
  d.doc.PollPescoriaRequest();
  EXPECT_EQ(d.Selected(), 1) << "a touch is a new request";
  EXPECT_EQ(d.doc.UserLayers().size(), 2u) << "the work file was not opened again";
}

TEST(DocPescoriaLink, TheNewerOfTwoLayersIsSearched) {
  LinkDoc d;
  // Replaces the work file before the first poll reads it; the same layer file listed twice gives
  // two layers with equal content, so only their order can decide which is searched.
  d.dir.Write("w.wrk", workfiles::WorkText({"GenFile=data\\a.gen", "GenFile=data\\a.gen"}));
  d.doc.StartPescoriaLink();
  d.Request(d.FileBlock(kFindP1), 1);
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);  // the same file opened again
  d.doc.PollPescoriaRequest();
  ASSERT_EQ(d.doc.UserLayers().size(), 2u);
  EXPECT_EQ(d.Selected(0), 0);
  EXPECT_EQ(d.Selected(1), 1);
}

// Each case begins with a request that would be handled, owner-only in an owner-only folder, and
// then widens one mode. The poll must drop it silently, with no work file opened and no message
// shown.
TEST(DocPescoriaLink, RequestsOthersCouldWriteAreIgnored) {
  struct Case {
    const char* name;
    const char* target;  // "request" or "folder"
    mode_t mode;
  };
  const Case cases[] = {
      {"request writable by the group", "request", 0620},
      {"request writable by everyone", "request", 0602},
      {"folder writable by everyone", "folder", 0777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkDoc d;
    d.doc.StartPescoriaLink();
    d.Request(d.FileBlock(kFindP1), 1);
    ::chmod((std::string(c.target) == "request" ? d.request : d.linkFolder).c_str(), c.mode);
    vntest::ScopedMessageBoxes boxes;
    d.doc.PollPescoriaRequest();
    EXPECT_TRUE(d.doc.UserLayers().empty());
    EXPECT_TRUE(boxes.Boxes().empty());
  }
}

// The request counts as handled even though its work file could not be opened, so the second poll
// adds no second message. A folder with the work file's name is treated like a missing file.
TEST(DocPescoriaLink, AMissingWorkFileIsToldOnce) {
  for (bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "a folder of that name" : "no such file");
    LinkDoc d;
    d.doc.StartPescoriaLink();
    std::remove(d.work.c_str());
    if (folder) std::filesystem::create_directories(d.work);
    d.Request(d.FileBlock(kFindP1), 1);
    vntest::ScopedMessageBoxes boxes;
    d.doc.PollPescoriaRequest();
    d.doc.PollPescoriaRequest();
    EXPECT_EQ(boxes.OnlyText(), vntest::Sj("ワークファイルがありません。") + d.work);
    EXPECT_TRUE(d.doc.UserLayers().empty());
  }
}

// Items before app and after the file block leave no trace, and "b" replaces "a" inside it. The
// second findStr has no value attribute, so "v" stays while its operator is taken.
TEST(NavHandler, LaterElementsOverwriteAndBlocksClose) {
  NavHandler h;
  SAXErrorHandlerImpl errors;
  ASSERT_TRUE(SaxParseText(
      "<r><item name=\"out\"/><app><file path=\"/w1\"><item name=\"a\"/><item name=\"b\"/>"
      "<findStr value=\"v\"/><findStr operator=\"前方\"/></file><item name=\"c\"/></app></r>",
      h, errors));
  EXPECT_EQ(h.request.workFile, "/w1");
  EXPECT_EQ(h.request.itemName, "b");
  EXPECT_EQ(h.request.value, "v");
  // "前方" gives 0, "完全" 2 and an empty operator 1, the mode of a search that only has to be
  // contained.
  EXPECT_EQ(PescoriaMatchMode(h.request.op), 0);
  EXPECT_EQ(PescoriaMatchMode("完全"_sj), 2);
  EXPECT_EQ(PescoriaMatchMode(""), 1);
  // Just the spellings "false" and "False" turn case sensitivity off here; "FALSE" and "0" leave
  // it on.
  EXPECT_FALSE(PescoriaCaseSensitive("False"));
  EXPECT_TRUE(PescoriaCaseSensitive("FALSE"));
  EXPECT_TRUE(PescoriaCaseSensitive("0"));
}
