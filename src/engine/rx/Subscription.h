#pragma once
// Cancellable subscriptions. A Subscription cancels what it holds when it is
// disposed or destroyed, so an owner that goes away takes its streams with it.
#include <functional>
#include <memory>
#include <vector>

namespace Engine::Rx {

// Shared between a subscription and the source that feeds it: the source checks
// `closed` before every delivery and closes the token itself when it completes.
struct SubscriptionToken {
    bool closed = false;
    std::function<void()> cleanup;

    void Close() {
        if (closed) return;
        closed = true;
        auto c = std::move(cleanup);
        cleanup = nullptr;
        if (c) c();
    }
};

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<SubscriptionToken> token) : token_(std::move(token)) {}
    explicit Subscription(std::function<void()> cleanup) : token_(std::make_shared<SubscriptionToken>()) {
        token_->cleanup = std::move(cleanup);
    }
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            token_ = std::move(other.token_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Dispose(); }

    void Dispose() {
        if (token_) {
            auto t = std::move(token_);
            t->Close();
        }
    }
    // False once disposed or once the source has completed.
    bool IsActive() const { return token_ && !token_->closed; }

private:
    std::shared_ptr<SubscriptionToken> token_;
};

// Disposes a list of subscriptions at once; what is added after disposal is
// disposed at once.
class CompositeSubscription {
public:
    CompositeSubscription() = default;
    CompositeSubscription(const CompositeSubscription&) = delete;
    CompositeSubscription& operator=(const CompositeSubscription&) = delete;
    ~CompositeSubscription() { Dispose(); }

    void Add(Subscription s) {
        if (disposed_) {
            s.Dispose();
            return;
        }
        // Drop finished entries now and then so long-lived owners do not grow.
        if (items_.size() >= 64 && items_.size() % 64 == 0) {
            std::erase_if(items_, [](const Subscription& x) { return !x.IsActive(); });
        }
        items_.push_back(std::move(s));
    }
    // Cancels everything held so far; the composite stays usable.
    void Clear() {
        auto items = std::move(items_);
        items_.clear();
        for (auto& s : items) s.Dispose();
    }
    // Cancels everything and refuses further additions.
    void Dispose() {
        disposed_ = true;
        Clear();
    }
    bool IsDisposed() const { return disposed_; }
    std::size_t Count() const { return items_.size(); }

private:
    std::vector<Subscription> items_;
    bool disposed_ = false;
};

}  // namespace Engine::Rx
