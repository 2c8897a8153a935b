#pragma once
// Small services a phone gives: opening a web address, the share sheet, the app-rating
// prompt and vibration. Main thread.
#include <functional>
#include <string>

namespace Darts {

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // False (and logged) when the address is refused or the opener could not start.
    virtual bool OpenUrl(const std::string& url) = 0;
};

class IShare {
public:
    virtual ~IShare() = default;
    // `imagePath` may be empty (text only). The callback tells whether it was shared.
    virtual void Share(const std::string& imagePath, const std::string& text, std::function<void(bool)> done) = 0;
};

enum class RatingAnswer { Rated, Later, Never };

// The sandbox's rating window; `answer` is called once.
class IRatingPresenter {
public:
    virtual ~IRatingPresenter() = default;
    virtual void AskForRating(std::function<void(RatingAnswer)> answer) = 0;
};

class IRatingPrompt {
public:
    virtual ~IRatingPrompt() = default;
    virtual void RequestReview(std::function<void(RatingAnswer)> done) = 0;
};

class IVibration {
public:
    virtual ~IVibration() = default;
    virtual void Vibrate() = 0;
};

// Only "http://" and "https://" addresses with no control letters or spaces.
bool IsOpenableUrl(const std::string& url);

// Starts the system's opener (xdg-open) with the address as its one argument, never
// through a shell; the opener runs on its own and is not waited for.
class SystemUrlOpener : public IUrlOpener {
public:
    explicit SystemUrlOpener(std::string program = "xdg-open") : program(std::move(program)) {}
    bool OpenUrl(const std::string& url) override;
    // A folder or file of this device (an absolute path that exists), e.g. a shared picture.
    bool OpenLocalPath(const std::string& path);

private:
    bool Spawn(const std::string& argument);
    std::string program;
};

// Copies the image and writes the text into a new folder under `folder`, then opens
// that folder with `openFolder` (for example the system URL opener on a file path).
class SandboxShare : public IShare {
public:
    SandboxShare(std::string folder, std::function<bool(const std::string& path)> openFolder);
    void Share(const std::string& imagePath, const std::string& text, std::function<void(bool)> done) override;
    const std::string& LastFolder() const { return lastFolder; }

private:
    std::string folder;
    std::function<bool(const std::string&)> openFolder;
    std::string lastFolder;
    int counter = 0;
};

// Asks through the window once per run; the answer "Never" is kept in the store
// ("sandbox.rating.never") and later requests answer Never without asking.
class SandboxRatingPrompt : public IRatingPrompt {
public:
    explicit SandboxRatingPrompt(IRatingPresenter& presenter) : presenter(presenter) {}
    void RequestReview(std::function<void(RatingAnswer)> done) override;

private:
    IRatingPresenter& presenter;
    bool askedThisRun = false;
};

// A desktop cannot vibrate: says so in the log, and counts.
class LoggingVibration : public IVibration {
public:
    void Vibrate() override;
    int Count() const { return count; }

private:
    int count = 0;
};

}  // namespace Darts
