// The package builder: what a broken package reports, what it writes and what it generates.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "UiPack.h"

namespace fs = std::filesystem;

namespace {

// A source tree of packages in a fresh temporary folder, built into <tmp>/out.
class PackTree {
 public:
  // The folder name joins the running test's name with counter_, so several trees inside one test,
  // such as one for each validation case, never share files. current_test_info() is null while no
  // test is running, so a PackTree has to be created inside a test body, not as a global.
  PackTree() {
    root_ =
        fs::path(testing::TempDir()) /
        ("uipack_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "_" + std::to_string(counter_++));
    // Clears what an earlier run left under the same name if it ended before the destructor could
    // run; a stale out folder would make the "writes nothing" checks fail.
    fs::remove_all(root_);
    fs::create_directories(root_ / "ui");
    fs::create_directories(root_ / "art");
  }
  ~PackTree() { fs::remove_all(root_); }

  // Writes the text unchanged as the package's description. A second call with the same name
  // replaces the first text, which is how a test breaks a package that was good before.
  void Package(const std::string& name, const std::string& json) {
    fs::create_directories(root_ / "ui" / name);
    Write(root_ / "ui" / name / "package.json", json);
  }
  // Puts the bytes under art/<package>/, the generated art folder, which the builder searches
  // after the package's own folder. The bytes need not be a real picture: the build only requires
  // that the file exists.
  void Art(const std::string& package, const std::string& file, const std::string& bytes) {
    fs::create_directories(root_ / "art" / package);
    Write(root_ / "art" / package / file, bytes);
  }
  // Runs the builder in-process. displayRoot is the tree's root, so errors start with
  // "ui/P/package.json" instead of the temporary path and can be compared as fixed text. The out
  // folder survives between calls, which lets a test build twice and look at what the second build
  // changed or removed.
  uipack::Result Build() {
    uipack::Options o;
    o.sourceDir = root_ / "ui";
    o.artDirs = {root_ / "art"};
    o.outDir = root_ / "out" / "UI";
    o.bindingsDir = root_ / "out" / "generated" / "ui";
    o.displayRoot = root_;
    return uipack::Build(o);
  }
  const fs::path& root() const { return root_; }
  // Takes the output name, which is the package name in lower case: package "Alpha" is found as
  // "alpha" and its art as "alpha_res".
  fs::path Out(const std::string& name) const { return root_ / "out" / "UI" / name; }
  // Takes the package name in its own case, because headers keep it: "Alpha" gives AlphaBinder.h.
  fs::path Header(const std::string& package) const {
    return root_ / "out" / "generated" / "ui" / (package + "Binder.h");
  }
  // Gives an empty string for a file that cannot be opened, so comparing with non-empty text also
  // fails when the output is missing.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
  // before a following Build reads them.
  static void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  fs::path root_;
  // Shared by the trees of the whole process and only ever counted up.
  static inline int counter_ = 0;
};

// A valid package with one button and no art, so a test can use it without calling Art. Other
// packages refer to its component through "pkg": "Basics".
const char* kButtons = R"({"name": "Basics", "id": "bs01", "items": [
  {"id": "c1", "name": "Button_Auto_Img", "type": "component", "size": [100, 50],
   "extension": "button",
   "controllers": [{"name": "button", "pages": ["up", "down", "over", "selectedOver"]}],
   "children": [{"type": "loader", "name": "icon"}, {"type": "text", "name": "title"}]}]})";

}  // namespace

// Every error names the file, the item and the field, and a broken package writes nothing.
TEST(UiPackValidation, ErrorsNameFileItemAndField) {
  // One broken description and the start of the message it must give; the text in json always
  // becomes the package.json of folder P.
  struct Case {
    const char* what;
    const char* json;
    const char* expected;  // after "ui/P/package.json: "
  };
  // The expected texts are searched for as parts of the output, so they may stop early.
  // "children[0].src: " pins the place and leaves the wording free, and the missing sky.png case
  // leaves out the folder named after "does not exist".
  const Case cases[] = {
      {"unknown key",
       R"({"name": "P", "id": "p1", "items": [
         {"id": "c1", "name": "Panel", "type": "component", "size": [10, 10],
          "children": [{"type": "graph", "name": "box", "colour": "#FFFFFF"}]}]})",
       R"(item "Panel" (c1): children[0].colour: unknown key)"},
      {"missing src component",
       R"({"name": "P", "id": "p1", "items": [
         {"id": "c1", "name": "Panel", "type": "component", "size": [10, 10],
          "children": [{"type": "component", "name": "Btn_Ok", "src": "NoSuchButton"}]}]})",
       R"(item "Panel" (c1): children[0].src: )"},
      {"image file that does not exist",
       R"({"name": "P", "id": "p1", "items": [
         {"id": "i1", "name": "sky", "type": "image", "file": "sky.png"}]})",
       R"(item "sky" (i1): file: file "sky.png" does not exist)"},
      {"movie clip frame that does not exist",
       R"({"name": "P", "id": "p1", "items": [
         {"id": "m1", "name": "spin", "type": "movieclip", "frames": ["f0.png"]}]})",
       R"(item "spin" (m1): frames[0]: file "f0.png" does not exist)"},
      {"child name used twice",
       R"({"name": "P", "id": "p1", "items": [
         {"id": "c1", "name": "Panel", "type": "component", "size": [10, 10],
          "children": [{"type": "graph", "name": "title"}, {"type": "text", "name": "title"}]}]})",
       R"(item "Panel" (c1): children[1].name: child name "title" is used twice)"},
      {"gear on a controller that does not exist",
       R"({"name": "P", "id": "p1", "items": [
         {"id": "c1", "name": "Tips", "type": "component", "size": [10, 10],
          "controllers": [{"name": "c1", "pages": ["a", "b"]}],
          "children": [{"type": "graph", "name": "panel", "gears": {"vr": {"display": [1]}}}]}]})",
       R"(item "Tips" (c1): children[0].gears.vr: no controller named "vr")"},
      {"controller and child that would be the same member",
       R"({"name": "P", "id": "p1", "items": [
         {"id": "c1", "name": "Panel", "type": "component", "size": [10, 10],
          "controllers": [{"name": "test", "pages": ["a"]}],
          "children": [{"type": "graph", "name": "test"}]}]})",
       R"(item "Panel" (c1): children[0].name: member m_test is already declared by controllers[0].name)"},
      {"component name that cannot be a class",
       R"({"name": "P", "id": "p1", "items": [
         {"id": "c1", "name": "Date Picker", "type": "component", "size": [10, 10]}]})",
       R"(item "Date Picker" (c1): name: "Date Picker" cannot name a class)"},
      {"child from a package that does not exist",
       R"({"name": "P", "id": "p1", "items": [
         {"id": "c1", "name": "Panel", "type": "component", "size": [10, 10],
          "children": [{"type": "component", "name": "Btn_Ok", "src": "Button_Auto_Img",
                        "pkg": "Basic"}]}]})",
       R"(item "Panel" (c1): children[0].pkg: no package named "Basic")"},
      {"picture address that names nothing",
       R"({"name": "P", "id": "p1", "items": [
         {"id": "c1", "name": "Panel", "type": "component", "size": [10, 10],
          "children": [{"type": "loader", "name": "Ld_Head", "url": "ui://Basics/no_such_head"}]}]})",
       R"(item "Panel" (c1): children[0].url: "ui://Basics/no_such_head" names no item)"},
      {"package named unlike its folder", R"({"name": "Q", "id": "p1", "items": []})",
       R"(package: name: "Q" differs from its folder "P")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh tree for each case, so the checks for absent output cannot be confused by files of
    // the case before.
    PackTree tree;
    tree.Package("P", c.json);
    uipack::Result r = tree.Build();
    ASSERT_FALSE(r.ok());
    // The errors are joined because one mistake may give more than one message, and neither their
    // number nor their order matters here.
    std::string all;
    for (const std::string& e : r.errors) all += e + "\n";
    EXPECT_NE(all.find(std::string("ui/P/package.json: ") + c.expected), std::string::npos) << all;
    // Build returns before it creates its output folders when a check has failed, so neither the
    // list nor the header may exist.
    EXPECT_FALSE(fs::exists(tree.Out("files.txt")));
    EXPECT_FALSE(fs::exists(tree.Header("P")));
  }
}

// One broken package stops the whole build, even when the others are fine.
TEST(UiPackValidation, OneBrokenPackageFailsTheBuild) {
  PackTree tree;
  // Basics sorts before Z, so it has been read and checked by the time Z fails; its output must
  // still not appear.
  tree.Package("Basics", kButtons);
  tree.Package("Z", R"({"name": "Z", "id": "z1", "items": [], "version": 2})");
  uipack::Result r = tree.Build();
  // Exactly one message is expected: the unknown key must not set off follow-up errors, and the
  // good package adds none.
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0], "ui/Z/package.json: package: version: unknown key");
  EXPECT_FALSE(fs::exists(tree.Out("basics")));
}

// The program the build runs: a broken package makes it fail, which fails the build.
TEST(UiPackValidation, ProgramExitsNonZeroOnBrokenPackage) {
  PackTree tree;
  tree.Package("Basics", kButtons);
  // Runs the real program through the shell and returns its exit code. The redirections work from
  // left to right: stderr goes to /dev/null first, then stdout joins it, so both are silent. A
  // child that did not exit normally gives -1, which cannot be taken for the expected 1.
  auto run = [&] {
    std::string cmd = std::string(UIPACK_PROGRAM) + " --source " + (tree.root() / "ui").string() +
                      " --out " + (tree.root() / "out" / "UI").string() + " 2>/dev/null >&2";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // The good run comes first to show that the program and its arguments work, so the 1 below can
  // only come from the changed package.
  EXPECT_EQ(run(), 0);
  // Overwrites the good description with an item that has nothing but an id.
  tree.Package("Basics", R"({"name": "Basics", "id": "bs01", "items": [{"id": "c1"}]})");
  EXPECT_EQ(run(), 1);
}

// files.txt is one line of names joined by commas; resource files only where there is art, and
// the zip holds the art under its bare names.
TEST(UiPackOutput, FileListDescriptionsAndResourceZip) {
  PackTree tree;
  // Beta is created before Alpha, yet alpha must come first in files.txt, since Build sorts the
  // package folders instead of using the order in which they are found.
  tree.Package("Beta", R"({"name": "Beta", "id": "be01", "items": []})");
  tree.Package("Alpha", R"({"name": "Alpha", "id": "al01", "items": [
    {"id": "i1", "name": "sky", "type": "image", "file": "sky.png"},
    {"id": "s1", "name": "ding", "type": "sound", "file": "ding.wav"}]})");
  tree.Art("Alpha", "sky.png", "PNG-BYTES");
  tree.Art("Alpha", "ding.wav", "WAV-BYTES");
  uipack::Result r = tree.Build();
  ASSERT_TRUE(r.ok()) << r.errors[0];
  // The resource name follows directly after its package, and beta has none because it lists no
  // files. The bytes used as sky.png are no PNG, so they pass as art but give no decoded pictures.
  EXPECT_EQ(PackTree::Read(tree.Out("files.txt")), "alpha,alpha_res,beta");
  // The description is copied byte for byte, not written anew from the parsed form.
  EXPECT_EQ(PackTree::Read(tree.Out("beta")), R"({"name": "Beta", "id": "be01", "items": []})");
  EXPECT_FALSE(fs::exists(tree.Out("beta_res")));

  int err = 0;
  zip_t* z = zip_open(tree.Out("alpha_res").c_str(), ZIP_RDONLY, &err);
  ASSERT_TRUE(z);
  ASSERT_EQ(zip_get_num_entries(z, 0), 2);
  std::vector<std::string> names{zip_get_name(z, 0, 0), zip_get_name(z, 1, 0)};
  // Entries keep the order of the items, sky before ding; sorting by name would put ding.wav
  // first.
  EXPECT_EQ(names, (std::vector<std::string>{"sky.png", "ding.wav"}));
  zip_file_t* f = zip_fopen(z, "sky.png", 0);
  char buf[32] = {};
  // The buffer is larger than the nine bytes expected, so an entry that came out too long would be
  // noticed as well.
  ASSERT_EQ(zip_fread(f, buf, sizeof buf), 9);
  EXPECT_EQ(std::string(buf, 9), "PNG-BYTES");
  zip_fclose(f);
  zip_close(z);

  // A second build with nothing changed rewrites nothing (so nothing that includes the
  // generated headers is recompiled).
  auto headerTime = fs::last_write_time(tree.Header("Alpha"));
  uipack::Result again = tree.Build();
  ASSERT_TRUE(again.ok());
  // The count rises only when the bytes differ. For the resource file this holds because each zip
  // entry gets a fixed time, so packing the same art again gives the same archive.
  EXPECT_EQ(again.filesWritten, 0);
  EXPECT_EQ(fs::last_write_time(tree.Header("Alpha")), headerTime);

  // A package that is gone leaves nothing behind.
  fs::remove_all(tree.root() / "ui" / "Alpha");
  // Only the source folder of Alpha was removed and its art is still on disk, so this also shows
  // that packages come from the source folder alone.
  ASSERT_TRUE(tree.Build().ok());
  EXPECT_EQ(PackTree::Read(tree.Out("files.txt")), "beta");
  EXPECT_FALSE(fs::exists(tree.Out("alpha")));
  EXPECT_FALSE(fs::exists(tree.Out("alpha_res")));
  EXPECT_FALSE(fs::exists(tree.Header("Alpha")));
  // The clean-up must spare the header of a package that still exists.
  EXPECT_TRUE(fs::exists(tree.Header("Beta")));
}

// Whole strings are compared, so a trailing comma or line break would fail, and an empty list must
// give an empty text.
TEST(UiPackOutput, FilesListHasNoSeparatorsButCommas) {
  EXPECT_EQ(uipack::FilesList({}), "");
  EXPECT_EQ(uipack::FilesList({"basics"}), "basics");
  EXPECT_EQ(uipack::FilesList({"basics", "basics_res", "toast"}), "basics,basics_res,toast");
}

// The members of a generated class: controllers, then children, then transitions, each in
// package order and typed by kind; nested components by their own (or Basics') class.
TEST(UiPackBindings, MembersInOrderTypedByKind) {
  PackTree tree;
  // Demo's btn_close names its source in Basics, so Basics must be in the same tree or the
  // cross-package check would refuse the build.
  tree.Package("Basics", kButtons);
  tree.Package("Demo", R"({"name": "Demo", "id": "dm01", "items": [
    {"id": "c1", "name": "Panel", "type": "component", "size": [400, 300],
     "controllers": [{"name": "c1", "pages": ["a", "b"]}, {"name": "light", "pages": ["on"]}],
     "children": [
       {"type": "graph", "size": [10, 10]},
       {"type": "component", "name": "btn_close", "src": "Button_Auto_Img", "pkg": "Basics"},
       {"type": "text", "name": "Text_Tips"}, {"type": "input", "name": "input_phone"},
       {"type": "image", "name": "Img_E", "src": "dot"}, {"type": "loader", "name": "Ld_Test"},
       {"type": "list", "name": "Lst_Box"}, {"type": "movieclip", "name": "anim", "src": "spin"},
       {"type": "group", "name": "grp", "members": ["Text_Tips"]},
       {"type": "component", "name": "Pb_Time", "src": "ProgressBar1"}],
     "transitions": [{"name": "t0", "items": []}, {"name": "anim_yes", "items": []}]},
    {"id": "c2", "name": "ProgressBar1", "type": "component", "size": [100, 10],
     "extension": "progress", "children": [{"type": "image", "name": "bar", "src": "dot"}]},
    {"id": "i1", "name": "dot", "type": "image", "file": "dot.png"},
    {"id": "m1", "name": "spin", "type": "movieclip", "frames": ["dot.png"]}]})");
  // One file serves both the image item and the movie clip's frame. Its content is not a picture,
  // which is enough here, as a failed decode is not an error.
  tree.Art("Demo", "dot.png", "x");
  uipack::Result r = tree.Build();
  ASSERT_TRUE(r.ok()) << r.errors[0];
  std::string header = PackTree::Read(tree.Header("Demo"));

  // Cuts out the text from the class head up to the first "};" after it, so members of one class
  // cannot be mistaken for those of another. When the class is missing, the expectation records
  // its name and substr then throws, which ends the test.
  auto classBody = [&](const std::string& cls) {
    auto start = header.find("class " + cls + " : public ");
    EXPECT_NE(start, std::string::npos) << cls;
    return header.substr(start, header.find("};", start) - start);
  };
  std::string panel = classBody("UI_Panel");
  EXPECT_NE(panel.find("class UI_Panel : public gui::GComponent {"), std::string::npos);
  EXPECT_NE(panel.find(R"(URL = "ui://dm01c1";)"), std::string::npos);
  std::vector<std::string> members;
  std::regex member(R"(\n  ([\w:]+)\* (m_\w+) = nullptr;)");
  // Collects the member declarations in the order they stand in the class. The pattern needs the
  // exact layout, two spaces of indent and a nullptr initialiser, so a line "  gui::GGraph* m_n1 =
  // nullptr;" is recorded as "gui::GGraph m_n1" and a change of that layout empties the list.
  for (std::sregex_iterator it(panel.begin(), panel.end(), member), end; it != end; ++it)
    members.push_back((*it)[1].str() + " " + (*it)[2].str());
  // The first child has no name in the description and is expected as m_n1. The button from Basics
  // carries its namespace, while ProgressBar1, from the same package, is named without one.
  EXPECT_EQ(members, (std::vector<std::string>{
                         "gui::Controller m_c1", "gui::Controller m_light", "gui::GGraph m_n1",
                         "pkg::Basics::UI_Button_Auto_Img m_btn_close",
                         "gui::GTextField m_Text_Tips", "gui::GTextInput m_input_phone",
                         "gui::GImage m_Img_E", "gui::GLoader m_Ld_Test", "gui::GList m_Lst_Box",
                         "gui::GMovieClip m_anim", "gui::GGroup m_grp", "UI_ProgressBar1 m_Pb_Time",
                         "gui::Transition m_t0", "gui::Transition m_anim_yes"}));
  // The base class follows the item's extension: progress gives GProgressBar here, and button
  // gives GButton below.
  EXPECT_NE(classBody("UI_ProgressBar1").find("public gui::GProgressBar"), std::string::npos);
  EXPECT_NE(
      PackTree::Read(tree.Header("Basics")).find("class UI_Button_Auto_Img : public gui::GButton"),
      std::string::npos);
  // The foreign class is declared before use and its header included before the definitions.
  auto declared = header.find("namespace pkg::Basics {\nclass UI_Button_Auto_Img;");
  auto included = header.find("#include \"ui/BasicsBinder.h\"");
  ASSERT_NE(declared, std::string::npos);
  ASSERT_NE(included, std::string::npos);
  // A pointer member needs only the forward declaration, so that has to come before the class; the
  // function bodies need the full class, so the include has to come before them.
  EXPECT_LT(declared, header.find("class UI_Panel : public"));
  EXPECT_LT(included, header.find("inline void UI_Panel::ConstructExtension()"));
  EXPECT_NE(header.find("struct DemoBinder {"), std::string::npos);
  // The binder must register the generated class under its address, and the creating function must
  // ask for the object by package and item name.
  EXPECT_NE(header.find("SetPackageItemExtension(UI_ProgressBar1::URL"), std::string::npos);
  EXPECT_NE(header.find(R"(gui::UIPackage::CreateObject("Demo", "Panel"))"), std::string::npos);
}
