// A text of megabytes (an edited or damaged save) is kept whole but drawn cut: the picture of
// it stays about a screen, and so does the memory drawing it takes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <SDL.h>

#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/render/Renderer.h"
#include "engine/text/TextLayout.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Resident memory of this process in KiB: now, and the peak since the last ResetPeak().
long StatusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}
bool ResetPeak() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

// Resident pages allowed before the watchdog ends the process (a drawing that runs away
// must fail the test, not take the machine with it).
long g_pageLimit = 0;

void Watchdog(int) {
    int fd = open("/proc/self/statm", O_RDONLY);
    if (fd < 0) return;
    char buf[128];
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0) return;
    buf[n] = 0;
    // "size resident ...": the second number.
    char* p = buf;
    while (*p && *p != ' ') ++p;
    long resident = std::strtol(p, nullptr, 10);
    if (resident > g_pageLimit) _exit(3);
}

// Runs `draw` in a child process under a watchdog of `limitMiB` of added memory; the child's
// exit code: 0 when `draw` said yes, 1 when it said no, 3 when it outgrew the limit.
int InChild(long limitMiB, const std::function<bool()>& draw) {
    pid_t pid = fork();
    if (pid == 0) {
        g_pageLimit = StatusKiB("VmRSS:") / 4 + limitMiB * 256;
        signal(SIGALRM, Watchdog);
        itimerval every{{0, 5000}, {0, 5000}};
        setitimer(ITIMER_REAL, &every, nullptr);
        _exit(draw() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One mebibyte of words, as a bubble edited outside the game may hold.
std::string Mebibyte() {
    std::string text;
    while (text.size() < (1u << 20)) text += "so many words ";
    return text;
}

class LongText : public ::testing::Test {
protected:
    LongText() : world({{540, 960}, ATELIER_TEST_ASSETS, 1}) {
        canvas = world.CreateNode("Canvas").get();
        canvas->AddComponent<Canvas>();
        renderer = Renderer::CreateHeadless(540, 960);
    }
    Text* Label(Vec2 size) {
        Node* n = canvas->CreateChild("Label").get();
        n->rect().sizeDelta = size;
        Text* t = n->AddComponent<Text>();
        t->fontSize = 40;
        return t;
    }
    // Peak memory the drawing of one frame added, in MiB.
    long DrawAndMeasureMiB() {
        if (!ResetPeak()) return 1 << 20;
        const long before = StatusKiB("VmRSS:");
        world.Step(0);
        renderer->Render(world);
        return (StatusKiB("VmHWM:") - before) / 1024;
    }

    World world;
    Node* canvas = nullptr;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(LongText, AMebibyteBubbleIsDrawnCutAndStaysFarBelowTwoHundredMegabytes) {
    Text* wrapped = Label({300, 120});  // a bubble: wraps at its width
    wrapped->text = Mebibyte();
    Text* line = Label({300, 60});       // a name: one line
    line->wrap = false;
    line->text = Mebibyte();
    // Drawn in a child: without the bound this takes gigabytes.
    EXPECT_EQ(InChild(400, [&] { return DrawAndMeasureMiB() < 200; }), 0) << "3: ran past 400 MiB";
    world.Step(0);
    for (Text* t : {wrapped, line}) {
        Rect laid = t->LaidOutRect();
        EXPECT_LE(laid.w, kMaxTextPixels + 1);
        EXPECT_LE(laid.h, kMaxTextPixels + 1);
        EXPECT_GT(laid.h, 0.f) << "still drawn";
    }
    EXPECT_EQ(wrapped->text.size(), Mebibyte().size()) << "the text itself is kept";
}

TEST_F(LongText, AFieldShowsItsLimitWithAnEllipsisAndKeepsTheWholeText) {
    Node* n = canvas->CreateChild("Field").get();
    auto* field = n->AddComponent<InputField>();
    field->textComponent = Label({300, 120});
    field->characterLimit = 5;
    field->SetTextWithoutNotify("héllo world");
    EXPECT_EQ(field->textComponent->text, "héllo\u2026");
    EXPECT_EQ(field->GetText(), "héllo world");
    field->SetTextWithoutNotify("héllo");
    EXPECT_EQ(field->textComponent->text, "héllo") << "a text at the limit is shown as it is";
}

TEST_F(LongText, ATextPastTheBoundEndsInAnEllipsis) {
    Text* t = Label({300, 120});
    std::string text(kMaxTextCodePoints + 10, 'a');
    TextLayoutResult laid = LayoutText(world.fonts(), text, {40, false, TextAnchor::UpperLeft, true, false}, {300, 120});
    ASSERT_FALSE(laid.lines.empty());
    const TextRun& last = laid.lines.back().runs.back();
    EXPECT_NE(last.utf8.find("\u2026"), std::string::npos) << "the cut is shown";
    EXPECT_LE(laid.height, kMaxTextPixels);
    (void)t;
}

}  // namespace
}  // namespace engine
