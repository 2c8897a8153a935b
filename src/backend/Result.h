#pragma once
// The outcome of every backend call: the decoded answer, or the error text.
#include <optional>
#include <string>
#include <utility>

namespace Tandrel::Tournaments {

template <class T>
class Result {
public:
    static Result Ok(T value) {
        Result r;
        r.value_ = std::move(value);
        r.ok_ = true;
        return r;
    }
    // A failure with no text is possible: the backend may answer {"error": null}.
    static Result Fail(std::optional<std::string> error) {
        Result r;
        r.error_ = std::move(error);
        return r;
    }

    // The answer; the default value of T when the call failed.
    const T& Value() const& { return value_; }
    T&& Value() && { return std::move(value_); }
    // None when the call succeeded.
    const std::optional<std::string>& Error() const { return error_; }
    // The error text, or "" when there is none.
    std::string ErrorText() const { return error_.value_or(""); }
    bool IsOk() const { return ok_; }

private:
    Result() = default;
    T value_{};
    std::optional<std::string> error_;
    bool ok_ = false;
};

}  // namespace Tandrel::Tournaments
