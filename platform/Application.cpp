/*
 * Starts the game and reports how the run went. Constructing an application registers it as the
 * one getInstance answers; run then asks for the context attributes, installs the background and
 * foreground hooks, launches, runs the frame loop and saves the screenshot if one was requested.
 */
#include "platform/Application.h"

#include <cstdio>

#include "platform/Director.h"

namespace lodestar {

namespace {
Application* g_application = nullptr;
}

Application::Application() {
    g_application = this;
}

Application::~Application() {
    // A later application may have taken the slot; it must stay registered.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() {
    return g_application;
}

int Application::run(const RunOptions& options) {
    initGLContextAttrs();
    Director* director = Director::getInstance();
    director->setLifecycleHandlers([this] { applicationDidEnterBackground(); },
                                   [this] { applicationWillEnterForeground(); });
    if (!applicationDidFinishLaunching()) {
        std::fprintf(stderr, "lodestar: the launch step failed\n");
        return 1;
    }
    director->run(options.frames, options.beforeFrame);
    int code = 0;
    if (!options.screenshot.empty()) {
        std::string error;
        if (!director->saveScreenshot(options.screenshot, &error)) {
            std::fprintf(stderr, "lodestar: cannot write %s: %s\n", options.screenshot.c_str(),
                         error.c_str());
            code = 1;
        }
    }
    return code;
}

}  // namespace lodestar
