#pragma once
// Hot streams: a Subject forwards what it is told to its current subscribers;
// a Property holds a value and tells subscribers the current value at once.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/rx/Observable.h"

namespace Engine::Rx {

template <class T>
class Subject {
public:
    Subject() : state_(std::make_shared<State>()) {}
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    void OnNext(const T& value) {
        if (state_->completed) return;
        // Subscribers may come and go while we notify.
        auto snapshot = state_->sinks;
        for (auto& entry : snapshot) entry.second->Next(value);
    }
    void OnCompleted() {
        if (state_->completed) return;
        state_->completed = true;
        auto snapshot = std::move(state_->sinks);
        state_->sinks.clear();
        for (auto& entry : snapshot) entry.second->Complete();
    }

    Observable<T> AsObservable() const {
        std::weak_ptr<State> weak = state_;
        return Observable<T>([weak](const std::shared_ptr<Sink<T>>& sink) {
            auto state = weak.lock();
            if (!state || state->completed) {
                sink->Complete();
                return;
            }
            const auto id = state->nextId++;
            state->sinks.emplace_back(id, sink);
            sink->OnClose([weak, id] {
                if (auto s = weak.lock()) std::erase_if(s->sinks, [id](const auto& e) { return e.first == id; });
            });
        });
    }
    Subscription Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {}) const {
        return AsObservable().Subscribe(std::move(onNext), std::move(onCompleted));
    }
    bool HasObservers() const { return !state_->sinks.empty(); }

private:
    struct State {
        std::vector<std::pair<std::uint64_t, std::shared_ptr<Sink<T>>>> sinks;
        std::uint64_t nextId = 0;
        bool completed = false;
    };
    std::shared_ptr<State> state_;
};

// Observable property: `Set` notifies only on a change (T's operator==, which
// for records compares field by field); `SetValueAndForceNotify` always notifies.
template <class T>
class Property {
public:
    Property() = default;
    explicit Property(T initial) : value_(std::move(initial)) {}
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    const T& Value() const { return value_; }
    operator const T&() const { return value_; }

    void Set(const T& value) {
        if (value_ == value) return;
        value_ = value;
        subject_.OnNext(value_);
    }
    void SetValueAndForceNotify(const T& value) {
        value_ = value;
        subject_.OnNext(value_);
    }

    // Subscribers hear the current value at once, then every notification.
    Observable<T> AsObservable() const {
        auto changes = subject_.AsObservable();
        const Property* self = this;
        std::weak_ptr<bool> alive = alive_;
        return Observable<T>([self, alive, changes](const std::shared_ptr<Sink<T>>& sink) {
            if (alive.expired()) {
                sink->Complete();
                return;
            }
            sink->Next(self->value_);
            if (!sink->IsClosed()) changes.SubscribeSink(sink);
        });
    }
    Subscription Subscribe(std::function<void(const T&)> onNext) const {
        return AsObservable().Subscribe(std::move(onNext));
    }
    // Only the changes after now, without the current value.
    Observable<T> Changes() const { return subject_.AsObservable(); }

private:
    T value_{};
    Subject<T> subject_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Engine::Rx
