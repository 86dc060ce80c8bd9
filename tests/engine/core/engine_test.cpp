/*
 * Pins down the order in which an engine calls its modules, using modules that do nothing but
 * append their names to a shared list. One helper builds an engine from a table, runs a single
 * frame and lets the engine go out of scope, which brings the shutdown calls. The tests then
 * compare the whole list, so a missing, extra or misplaced call fails them.
 */
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {
// Writes its name into a shared journal at each call the engine makes.
class JournalModule : public EngineModule {
public:
    // Keeps a reference to the caller's list, so that list must outlive the module and its
    // Shutdown call.
    JournalModule(ModulePhase phase, std::string name, std::vector<std::string>& journal)
        : phase(phase), name(std::move(name)), journal(journal) {}
    ModulePhase Phase() const override { return phase; }
    void BeginFrame() override { journal.push_back(name); }
    void Shutdown() override { journal.push_back("shutdown " + name); }

private:
    ModulePhase phase;
    std::string name;
    std::vector<std::string>& journal;
};

struct Installed {
    ModulePhase phase;
    const char* name;
};

// Installs the table's modules in its order and returns the names of one frame's BeginFrame calls, then
// of the shutdown calls.
std::vector<std::string> RunOneFrame(const std::vector<Installed>& order) {
    // Declared outside the inner block so that it is still alive when the engine is destroyed
    // there. The shutdown entries are written at that point, so returning from inside the block
    // would copy the list too early.
    std::vector<std::string> journal;
    {
        Engine engine(EngineConfig{});
        for (const Installed& m : order) engine.AddModule(std::make_unique<JournalModule>(m.phase, m.name, journal));
        engine.RunFrame(1.0f / 60.0f);
    }
    return journal;
}
}  // namespace

TEST(EngineModules, RunInPhaseOrderWhateverOrderTheyWereInstalledIn) {
    // The phases must all differ: the permutations below compare by phase alone, and two equal
    // ones would halve the number of orders tried.
    std::vector<Installed> modules = {
        {ModulePhase::WindowInput, "window"}, {ModulePhase::NetworkCompletions, "http"},
        {ModulePhase::UIEvents, "ui"},        {ModulePhase::Physics, "physics"},
        {ModulePhase::Audio, "audio"},        {ModulePhase::DeepLinkRelay, "relay"},
    };
    const std::vector<std::string> expected = {
        "window",         "http",           "ui",
        "physics",        "audio",          "relay",
        "shutdown relay", "shutdown audio", "shutdown physics",
        "shutdown ui",    "shutdown http",  "shutdown window",
    };
    // Every installation order of the six phases (720 of them) gives the same frame.
    std::sort(modules.begin(), modules.end(), [](const Installed& a, const Installed& b) { return a.phase < b.phase; });
    // next_permutation returns false once it wraps round to the sorted order, so starting sorted
    // is what makes the loop cover all of them. The do-while form tests the sorted order itself
    // too.
    do {
        ASSERT_EQ(RunOneFrame(modules), expected) << "first installed: " << modules.front().name;
    } while (std::next_permutation(modules.begin(), modules.end(),
                                   [](const Installed& a, const Installed& b) { return a.phase < b.phase; }));
}

TEST(EngineModules, OfTheSamePhaseKeepTheirInstallationOrder) {
    const std::vector<std::string> journal = RunOneFrame({
        {ModulePhase::UIEvents, "ui"},
        {ModulePhase::NetworkCompletions, "first http"},
        {ModulePhase::NetworkCompletions, "second http"},
    });
    // Shutdown mirrors the frame order exactly, even within a phase: the second http module, which
    // ran after the first, shuts down before it.
    const std::vector<std::string> expected = {"first http",  "second http",          "ui",
                                               "shutdown ui", "shutdown second http", "shutdown first http"};
    EXPECT_EQ(journal, expected);
}
