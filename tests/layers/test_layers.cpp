// The include rule of the source tree, checked on every #include "..." of
// src/, app/ and tests/.
//
// Core folders, lowest first: model -> libraries -> zones, envelope ->
// systems -> sbem, reports -> shell. A core file includes files of its own
// folder and of lower folders only. Window code lives in src/editors and in
// the ui/ folder below a core folder; every window folder stands above all
// core folders (model/ui -> libraries/ui -> editors -> sbem/ui, reports/ui ->
// shell/ui), and the program (app/) above everything. A core file never
// includes a window file; that holds for the tests too (a test outside
// tests/editors and the ui/ folders runs without a display).
//
// The few includes that run sideways between folders of one level are listed
// below with their reason; nothing else may.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TLevel {
    const char* Folder;   // below src/
    int Rank;
    bool Window;
};

// Folders of one rank include each other only through an exception below.
const TLevel kLevels[] = {
    {"model", 0, false},       {"libraries", 1, false},     {"zones", 2, false},
    {"envelope", 2, false},    {"systems", 3, false},       {"sbem", 4, false},
    {"reports", 4, false},     {"shell", 5, false},
    {"model/ui", 10, true},    {"libraries/ui", 11, true},  {"editors", 12, true},
    {"sbem/ui", 13, true},     {"reports/ui", 13, true},    {"shell/ui", 14, true},
};
constexpr int kAppRank = 20;

struct TException {
    const char* From;      // folder below src/
    const char* To;        // folder, or one file, below src/
    const char* Reason;
};

const TException kExceptions[] = {
    {"zones", "envelope",
     "a zone collects and sums the envelope surfaces and items of its subtree"},
    {"envelope", "zones",
     "a surface or item asks its zone for temperatures, reduction factors and limits"},
    {"systems", "sbem/uSBEMLists.h",
     "the SBEM reference lists are plain tables on the element model; the energy systems "
     "take the pick lists of their SBEM properties from them"},
    {"sbem/ui", "reports/ui/uGuiDrelEBalance.h",
     "the SBEM run window draws the heating and cooling energy flows with the diagram control of "
     "the balance window"},
    {"sbem/ui", "reports/ui/uGuiResultWindow.h",
     "the SBEM run window prints its chart panels as the result windows print theirs"},
    {"sbem/ui", "reports/ui/uGuiBarChart3D.h",
     "the SBEM run window draws its zone bar charts with depth with the chart view of the monthly "
     "charts"},
};

struct TSource {
    fs::path Path;           // relative to the source root
    std::string Folder;      // "model", "shell/ui", "app", "tests/zones", ...
    bool Test = false;
    bool Window = false;
    int Rank = -1;           // -1: tests (no rank, only the window rule)
};

std::string Generic(const fs::path& p) { return p.lexically_normal().generic_string(); }

bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

class TTree {
public:
    explicit TTree(const fs::path& root) : m_root(root)
    {
        for (const char* top : {"src", "app", "tests"})
            if (fs::exists(root / top))
                for (const auto& e : fs::recursive_directory_iterator(root / top)) {
                    const auto ext = e.path().extension();
                    if (e.is_regular_file() && (ext == ".h" || ext == ".cpp"))
                        Add(fs::relative(e.path(), root));
                }
    }

    const std::map<std::string, TSource>& Files() const { return m_files; }
    const fs::path& Root() const { return m_root; }

    // The project file an include names, as the compiler finds it: beside the
    // including file, below src/, below src/model, below tests/common.
    const TSource* Resolve(const TSource& from, const std::string& include) const
    {
        const fs::path candidates[] = {from.Path.parent_path() / include, fs::path("src") / include,
                                       fs::path("src/model") / include,
                                       fs::path("tests/common") / include};
        for (const auto& c : candidates) {
            auto it = m_files.find(Generic(c));
            if (it != m_files.end())
                return &it->second;
        }
        return nullptr;
    }

private:
    void Add(const fs::path& rel)
    {
        TSource s;
        s.Path = rel;
        const std::string dir = Generic(rel.parent_path());
        if (StartsWith(dir, "src/")) {
            s.Folder = dir.substr(4);
            for (const TLevel& l : kLevels)
                if (s.Folder == l.Folder) {
                    s.Rank = l.Rank;
                    s.Window = l.Window;
                }
            if (s.Rank < 0) {
                // An unknown folder: a window folder when it is a ui/ folder.
                s.Window = s.Folder.size() >= 3 && s.Folder.compare(s.Folder.size() - 3, 3, "/ui") == 0;
                s.Rank = s.Window ? 19 : 9;
            }
        } else if (StartsWith(dir, "app")) {
            s.Folder = "app";
            s.Rank = kAppRank;
            s.Window = true;
        } else {
            s.Folder = dir;
            s.Test = true;
            const std::string name = rel.filename().string();
            s.Window = dir == "tests/editors" || (dir.size() >= 3 && dir.compare(dir.size() - 3, 3, "/ui") == 0)
                || name == "main_ui.cpp";
        }
        m_files.emplace(Generic(rel), s);
    }

    fs::path m_root;
    std::map<std::string, TSource> m_files;
};

const TException* FindException(const TSource& from, const TSource& to)
{
    const std::string target = Generic(to.Path).substr(4);   // below src/
    for (const TException& e : kExceptions)
        if (from.Folder == e.From && (to.Folder == e.To || target == e.To))
            return &e;
    return nullptr;
}

// The broken rule, empty when the include is allowed.
std::string BrokenRule(const TSource& from, const TSource& to)
{
    if (!from.Window && to.Window)
        return "a core file includes a window file";
    if (from.Test || to.Test || from.Folder == to.Folder)
        return {};
    if (FindException(from, to))
        return {};
    if (to.Rank > from.Rank)
        return "the include runs up: " + to.Folder + " stands above " + from.Folder;
    if (to.Rank == from.Rank)
        return "the include runs sideways between " + from.Folder + " and " + to.Folder
            + ", which stand on one level";
    return {};
}

std::vector<std::string> Violations(const TTree& tree)
{
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> found;
    for (const auto& [name, source] : tree.Files()) {
        std::ifstream in(tree.Root() / source.Path);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include))
                continue;
            const TSource* target = tree.Resolve(source, m[1].str());
            if (!target)
                continue;   // a system or generated header
            const std::string rule = BrokenRule(source, *target);
            if (!rule.empty())
                found.push_back(name + ":" + std::to_string(number) + ": includes "
                                + Generic(target->Path) + ": " + rule);
        }
    }
    return found;
}

std::string Join(const std::vector<std::string>& lines)
{
    std::ostringstream out;
    for (const auto& l : lines)
        out << "  " << l << '\n';
    return out.str();
}

// A small tree written to a temporary folder.
class TScratchTree {
public:
    TScratchTree()
    {
        m_root = fs::temp_directory_path()
            / ("helvora_layers_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
    }
    ~TScratchTree() { fs::remove_all(m_root); }
    void Write(const std::string& rel, const std::string& text)
    {
        fs::create_directories((m_root / rel).parent_path());
        std::ofstream(m_root / rel) << text;
    }
    const fs::path& Root() const { return m_root; }

private:
    fs::path m_root;
};

}  // namespace

TEST(Layers, SourceTreeIncludesRunOneWay)
{
    const TTree tree(HELVORA_SOURCE_DIR);
    ASSERT_GT(tree.Files().size(), 100u) << "the source tree was not found at " << HELVORA_SOURCE_DIR;
    const auto found = Violations(tree);
    EXPECT_TRUE(found.empty()) << found.size() << " include(s) break the layer rule:\n" << Join(found);
}

TEST(Layers, EveryExceptionIsStillNeeded)
{
    // An exception nobody uses any more only widens the rule: drop it.
    const TTree tree(HELVORA_SOURCE_DIR);
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::set<const TException*> used;
    for (const auto& [name, source] : tree.Files()) {
        std::ifstream in(tree.Root() / source.Path);
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include))
                continue;
            if (const TSource* target = tree.Resolve(source, m[1].str()))
                if (!source.Test && !target->Test && source.Folder != target->Folder)
                    if (const TException* e = FindException(source, *target))
                        used.insert(e);
        }
    }
    for (const TException& e : kExceptions)
        EXPECT_TRUE(used.count(&e)) << "unused exception " << e.From << " -> " << e.To;
}

TEST(Layers, RuleCatchesEachKindOfBreak)
{
    TScratchTree t;
    t.Write("src/model/uBase.h", "#pragma once\n");
    t.Write("src/model/ui/uGuiThing.h", "#pragma once\n");
    t.Write("src/zones/uZone.h", "#include \"envelope/uWall.h\"\n");   // allowed exception
    t.Write("src/envelope/uWall.h", "#include \"zones/uZone.h\"\n");   // allowed exception
    t.Write("src/reports/uReport.h", "#include \"uBase.h\"\n");         // down: fine
    t.Write("src/shell/udmMain.h", "#include \"reports/uReport.h\"\n"); // down: fine
    t.Write("src/shell/ui/ufmMain.h", "#include \"../udmMain.h\"\n#include \"model/ui/uGuiThing.h\"\n");
    // Breaks:
    t.Write("src/reports/uBad.cpp", "#include \"shell/udmMain.h\"\n");        // runs up
    t.Write("src/sbem/uSideways.cpp", "#include \"reports/uReport.h\"\n");    // sideways
    t.Write("src/libraries/uCoreGui.cpp", "  #  include \"model/ui/uGuiThing.h\"\n");   // core -> window
    t.Write("src/model/ui/uGuiUp.cpp", "#include \"shell/ui/ufmMain.h\"\n");  // window runs up
    t.Write("tests/zones/test_zone.cpp", "#include \"shell/ui/ufmMain.h\"\n");   // core test -> window
    t.Write("tests/shell/ui/ui_main.cpp", "#include \"shell/ui/ufmMain.h\"\n");  // window test: fine
    t.Write("app/main.cpp", "#include \"shell/ui/ufmMain.h\"\n");                // program: fine

    const auto found = Violations(TTree(t.Root()));
    const std::vector<std::string> expected = {
        "src/libraries/uCoreGui.cpp:1: includes src/model/ui/uGuiThing.h: a core file includes a window file",
        "src/model/ui/uGuiUp.cpp:1: includes src/shell/ui/ufmMain.h: the include runs up: shell/ui stands above model/ui",
        "src/reports/uBad.cpp:1: includes src/shell/udmMain.h: the include runs up: shell stands above reports",
        "src/sbem/uSideways.cpp:1: includes src/reports/uReport.h: the include runs sideways between sbem and "
        "reports, which stand on one level",
        "tests/zones/test_zone.cpp:1: includes src/shell/ui/ufmMain.h: a core file includes a window file",
    };
    EXPECT_EQ(found, expected) << Join(found);
}
