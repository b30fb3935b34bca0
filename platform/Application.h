#pragma once

#include <functional>
#include <string>

namespace lodestar {

// Bits per channel the game asks of the drawing context.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

// The game's application object. The platform constructs it, asks for the context attributes,
// runs the launch step, and calls the background / foreground hooks when the window is minimised
// and restored. The launch step creates the render view when the platform has not made one (a
// headless run has already installed its offscreen view) and runs the first scene.
class Application {
  public:
    struct RunOptions {
        long frames = -1;                   // stop after this many frames (-1: until the window closes)
        std::string screenshot;             // PNG of the last frame, when not empty
        std::function<void()> beforeFrame;  // see Director::run
    };

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    static void setGLContextAttrs(const GLContextAttrs& attrs) { attrs_ = attrs; }
    static const GLContextAttrs& getGLContextAttrs() { return attrs_; }

    // Launches and runs the frame loop. Answers the process exit code (non-zero when the launch
    // step fails or the screenshot cannot be written).
    int run(const RunOptions& options);
    int run() { return run(RunOptions{}); }

  private:
    static inline GLContextAttrs attrs_{};
};

}  // namespace lodestar
