/*
 * Implements the desktop side of web links, sharing, the rating prompt and vibration. Both opening
 * methods check their argument and then go through Spawn, which starts the opener without waiting
 * for its result. Share writes a folder of its own for each call and reports through the main
 * thread. The rating prompt combines a stored refusal with a flag for this run to decide whether
 * the window appears.
 */
#include "platform/DeviceServices.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

extern char** environ;

namespace Darts {

namespace fs = std::filesystem;

bool IsOpenableUrl(const std::string& url) {
    const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!scheme || url.size() > 4096) return false;
    const std::size_t hostStart = url.find("//") + 2;
    if (hostStart >= url.size() || url[hostStart] == '/') return false;
    // The bytes are read as unsigned, since with a signed char UTF-8 bytes above 0x7f would be
    // negative and count as control letters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool SystemUrlOpener::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Engine::Log::Error("OPEN URL REFUSED: only http and https addresses are opened");
        return false;
    }
    if (!Spawn(url)) return false;
    Engine::Log::Info("OPEN URL: " + url);
    return true;
}

bool SystemUrlOpener::OpenLocalPath(const std::string& path) {
    std::error_code ec;
    // With an error code, exists returns false instead of throwing, so a path that cannot be
    // examined is refused as well.
    if (path.empty() || path.front() != '/' || !fs::exists(path, ec)) {
        Engine::Log::Error("OPEN PATH REFUSED: not an existing absolute path: " + path);
        return false;
    }
    if (!Spawn(path)) return false;
    Engine::Log::Info("OPEN PATH: " + path);
    return true;
}

bool SystemUrlOpener::Spawn(const std::string& argument) {
    // The argument is the program's one argument; no shell ever sees it.
    std::string prog = program;
    // Copies, because argv needs writable char pointers and the parameter is const.
    std::string arg = argument;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Engine::Log::Error("OPEN FAILED: cannot start " + program);
        return false;
    }
    // The opener hands over to the browser or file manager and exits; it is reaped on a
    // thread of its own so it never lingers as a zombie nor holds up the frame.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    // True means the opener was started, not that it managed to show anything.
    return true;
}

SandboxShare::SandboxShare(std::string f, std::function<bool(const std::string&)> open)
    : folder(std::move(f)), openFolder(std::move(open)) {}

void SandboxShare::Share(const std::string& imagePath, const std::string& text, std::function<void(bool)> done) {
    // The callback is copied into the posted task because Share's own parameter may be gone when
    // the task runs. An empty callback posts nothing.
    auto answer = [done](bool ok) {
        if (done) Engine::Rx::MainThread().Post([done, ok] { done(ok); });
    };
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    // The counter keeps two shares within one millisecond apart, such as "share-1700000000000-0"
    // and "share-1700000000000-1".
    const fs::path target = fs::path(folder) / ("share-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) {
        Engine::Log::Error("SHARE FAILED: cannot create " + target.string() + ": " + ec.message());
        return answer(false);
    }
    if (!imagePath.empty()) {
        fs::copy_file(imagePath, target / fs::path(imagePath).filename(), ec);
        if (ec) {
            Engine::Log::Error("SHARE FAILED: cannot copy " + imagePath + ": " + ec.message());
            return answer(false);
        }
    }
    std::ofstream(target / "text.txt") << text << '\n';
    lastFolder = target.string();
    Engine::Log::Info("SHARED TO " + lastFolder);
    // The result is not looked at: the answer stays true when the folder cannot be opened.
    if (openFolder) openFolder(lastFolder);
    answer(true);
}

void SandboxRatingPrompt::RequestReview(std::function<void(RatingAnswer)> done) {
    auto& store = Engine::Runtime::Current().Store();
    // After any earlier request in this run the answer is Never, even if the player chose Later,
    // but only a real Never is stored.
    if (store.GetInt("sandbox.rating.never", 0) == 1 || askedThisRun) {
        Engine::Log::Info("RATING PROMPT NOT SHOWN AGAIN");
        Engine::Rx::MainThread().Post([done] { done(RatingAnswer::Never); });
        return;
    }
    // Set before the window opens, so a second request made while it is showing does not open
    // another.
    askedThisRun = true;
    Engine::Log::Info("RATING PROMPT SHOWN");
    presenter.AskForRating([done](RatingAnswer a) {
        if (a == RatingAnswer::Never) {
            auto& s = Engine::Runtime::Current().Store();
            s.SetInt("sandbox.rating.never", 1);
            // A failed save is caught here so that the player's answer still reaches the callback
            // below.
            try {
                s.Save();
            } catch (const Engine::StorageError& e) {
                Engine::Log::Error(std::string("RATING PROMPT CANNOT SAVE: ") + e.what());
            }
        }
        done(a);
    });
}

void LoggingVibration::Vibrate() {
    ++count;
    Engine::Log::Info("VIBRATE (no vibration motor on this device)");
}

}  // namespace Darts
