// gridwar: the game program. Reads the options, opens a battle (a level by number or a map
// file, after the front screen when neither is named), then plays it frame by frame: input ->
// battle frame -> drawing. The run itself lives in GameRun.
#include <string>
#include <utility>

#include "app/GameRun.h"
#include "app/Options.h"
#include "app/PerfLog.h"
#include "frontend/MainScene.h"
#include "platform/Audio.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebStore.h"
#endif

#ifdef __EMSCRIPTEN__
// In a browser the page asks the running game questions through this (GameRun::pageQuery);
// the answer stays valid until the next question.
namespace {
gw::GameRun* pageRun = nullptr;
}
extern "C" __attribute__((used, visibility("default"))) const char* gridwar_query(const char* question) {
    static std::string answer;
    answer = pageRun ? pageRun->pageQuery(question ? question : "") : std::string(R"({"error": "not running"})");
    return answer.c_str();
}
#endif

int main(int argc, char** argv) {
    gw::PerfLog perf;  // its clock starts with the program
    gw::Options options;
    if (auto quit = gw::readOptions(argc, argv, options)) return *quit;
    // The trees' test configuration: every computer side is played by its actors' trees.
    if (options.btAi) gw::MainScene::setTestBTAI(true, {gw::Ownner::Friendly, gw::Ownner::Enemy});
    gw::GameRun run(std::move(options), perf);
#ifdef __EMSCRIPTEN__
    pageRun = &run;  // the page's frames keep main's stack as it is: run lives on
    gw::installWebStore();
#endif
    const auto quit = run.open(argv[0]);
    const int status = quit ? *quit : run.play();
    gw::Audio::install(nullptr);  // the sound closes while the program is still whole
    return status;
}
