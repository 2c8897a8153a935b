/*
 * Builds push streams out of stored functions: an Observable keeps only a Source, and each
 * Subscribe makes a fresh Sink and runs the Source against it. An operator returns a new
 * Observable whose Source puts a sink of its own between the upstream and the downstream one, so
 * values and completion travel down while closing travels up through OnClose. The token is the
 * state a Sink shares with its Subscription, and once closed it stays closed. Calls are direct and
 * unlocked, so a source may deliver everything before Subscribe returns.
 */
#pragma once
// Cold observable streams on the main thread. A stream starts when it is
// subscribed, delivers values through a Sink and ends by completing or by its
// subscription being disposed; a disposed subscriber never hears from it again.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/rx/Subscription.h"

namespace Engine::Rx {

// A value that carries nothing, for streams such as Scheduler::Timer where only the moment counts.
struct Unit {
    bool operator==(const Unit&) const = default;
};

template <class T>
struct Observer {
    // Either handler may be left empty; Sink tests it before calling.
    std::function<void(const T&)> onNext;
    std::function<void()> onCompleted;
};

template <class T>
class Sink {
public:
    explicit Sink(Observer<T> observer)
        : token(std::make_shared<SubscriptionToken>()), observer_(std::move(observer)) {}

    bool IsClosed() const { return token->closed; }
    void Next(const T& value) {
        if (!token->closed && observer_.onNext) observer_.onNext(value);
    }
    // Closes first, so a completion handler that subscribes again sees a clean state.
    void Complete() {
        if (token->closed) return;
        // Copied before Close, because the cleanup may release the last reference to this sink;
        // after it runs, no member is touched.
        auto done = observer_.onCompleted;
        token->Close();
        if (done) done();
    }
    // Runs `f` when the subscription is disposed or completes (at once if already closed).
    void OnClose(std::function<void()> f) {
        if (token->closed) {
            f();
            return;
        }
        if (!token->cleanup) {
            token->cleanup = std::move(f);
        } else {
            // The token has a single cleanup slot, so a further handler is chained behind the
            // earlier ones and they run in the order they were added.
            token->cleanup = [a = std::move(token->cleanup), b = std::move(f)] {
                a();
                b();
            };
        }
    }

    // Lets other stages end this sink silently: token->Close() runs only the cleanup, while
    // Complete() also calls onCompleted.
    std::shared_ptr<SubscriptionToken> token;

private:
    Observer<T> observer_;
};

template <class T>
class Observable {
public:
    using value_type = T;
    using Source = std::function<void(const std::shared_ptr<Sink<T>>&)>;

    Observable() = default;
    explicit Observable(Source source) : source_(std::move(source)) {}

    Subscription Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {}) const {
        auto sink = std::make_shared<Sink<T>>(Observer<T>{std::move(onNext), std::move(onCompleted)});
        // With a source such as Return(5), both handlers run inside this call and the caller
        // receives a subscription that is already inactive.
        Subscription subscription(sink->token);
        if (source_) {
            source_(sink);
        } else {
            sink->Complete();
        }
        return subscription;
    }
    // Subscribes the sink of a downstream operator.
    void SubscribeSink(const std::shared_ptr<Sink<T>>& sink) const {
        if (source_) {
            source_(sink);
        } else {
            sink->Complete();
        }
    }

    template <class F>
    auto Select(F f) const {
        using U = std::decay_t<std::invoke_result_t<F, const T&>>;
        // The operators capture a copy, since this object may be gone by the time the returned
        // stream is subscribed.
        auto self = *this;
        return Observable<U>([self, f](const std::shared_ptr<Sink<U>>& down) {
            self.Forward(down, [down, f](const T& v) { down->Next(f(v)); });
        });
    }

    template <class P>
    Observable<T> Where(P predicate) const {
        auto self = *this;
        return Observable<T>([self, predicate](const std::shared_ptr<Sink<T>>& down) {
            self.Forward(down, [down, predicate](const T& v) {
                if (predicate(v)) down->Next(v);
            });
        });
    }

    // The first `count` values, then completion.
    Observable<T> Take(int count) const {
        auto self = *this;
        return Observable<T>([self, count](const std::shared_ptr<Sink<T>>& down) {
            // Completes without subscribing upstream, so the source is not started at all.
            if (count <= 0) {
                down->Complete();
                return;
            }
            // Created per subscription, so each subscriber gets its own full count.
            auto left = std::make_shared<int>(count);
            self.Forward(down, [down, left](const T& v) {
                if (*left <= 0) return;
                // Counted before delivery, so a value pushed from inside down->Next cannot exceed
                // the limit. With Take(2), the second value brings left to 0, is still delivered,
                // and then Complete closes down and, through it, the upstream sink.
                --*left;
                down->Next(v);
                if (*left == 0) down->Complete();
            });
        });
    }

    Observable<T> Skip(int count) const {
        auto self = *this;
        return Observable<T>([self, count](const std::shared_ptr<Sink<T>>& down) {
            auto left = std::make_shared<int>(count);
            self.Forward(down, [down, left](const T& v) {
                // Skip(2) on 7, 8, 9 drops 7 and 8 and passes 9; a count of zero or less passes
                // everything.
                if (*left > 0) {
                    --*left;
                    return;
                }
                down->Next(v);
            });
        });
    }

    // Runs `action` once when the stream completes (not when it is disposed).
    Observable<T> DoOnCompleted(std::function<void()> action) const {
        auto self = *this;
        return Observable<T>([self, action](const std::shared_ptr<Sink<T>>& down) {
            auto up = std::make_shared<Sink<T>>(Observer<T>{[down](const T& v) { down->Next(v); },
                                                            [down, action] {
                                                                // The action runs before the downstream completion
                                                                // handler. A Take further down that reaches its
                                                                // count closes this stage through its token, so
                                                                // Return(5).DoOnCompleted(f).Take(1) delivers 5
                                                                // without calling f.
                                                                if (down->IsClosed()) return;
                                                                action();
                                                                down->Complete();
                                                            }});
            std::weak_ptr<Sink<T>> weakUp = up;
            down->OnClose([weakUp] {
                if (auto u = weakUp.lock()) u->token->Close();
            });
            self.SubscribeSink(up);
        });
    }

    // Plays `next` after this stream completes.
    Observable<T> Concat(Observable<T> next) const {
        auto self = *this;
        return Observable<T>([self, next](const std::shared_ptr<Sink<T>>& down) {
            // Both sinks exist before anything is subscribed, so one OnClose handler can stop
            // whichever half is playing. Until the first half completes, its completion handler is
            // what keeps second alive.
            auto second = std::make_shared<Sink<T>>(
                Observer<T>{[down](const T& v) { down->Next(v); }, [down] { down->Complete(); }});
            auto first = std::make_shared<Sink<T>>(Observer<T>{[down](const T& v) { down->Next(v); },
                                                               [down, next, second] {
                                                                   if (!down->IsClosed()) next.SubscribeSink(second);
                                                               }});
            std::weak_ptr<Sink<T>> w1 = first, w2 = second;
            down->OnClose([w1, w2] {
                // Closing through the token bypasses first's completion handler, so disposing
                // during the first half does not start next.
                if (auto a = w1.lock()) a->token->Close();
                if (auto b = w2.lock()) b->token->Close();
            });
            self.SubscribeSink(first);
        });
    }

    bool IsEmpty() const { return !source_; }

private:
    template <class U, class OnNext>
    void Forward(const std::shared_ptr<Sink<U>>& down, OnNext onNext) const {
        auto up = std::make_shared<Sink<T>>(Observer<T>{std::move(onNext), [down] { down->Complete(); }});
        // The source holds `up`, `up` holds `down`; `down` only points back weakly.
        std::weak_ptr<Sink<T>> weakUp = up;
        // Registered before subscribing, so that a source pushing values synchronously finds up
        // closed as soon as down closes. If down is closed already, this runs at once.
        down->OnClose([weakUp] {
            if (auto u = weakUp.lock()) u->token->Close();
        });
        SubscribeSink(up);
    }

    Source source_;
};

// A stream that delivers one value and completes.
template <class T>
Observable<T> Return(T value) {
    // When Next closes the sink, as a Take(1) downstream does, the Complete that follows has no
    // effect.
    return Observable<T>([value](const std::shared_ptr<Sink<T>>& sink) {
        sink->Next(value);
        sink->Complete();
    });
}

}  // namespace Engine::Rx
