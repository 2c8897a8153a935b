#pragma once
// Scene singletons (UI controller, audio controller, localization, ...) and
// the one accessor through which the game reaches them.
//
// A singleton class derives from Singleton<T>, declares
//     static constexpr std::string_view ClassName = "AudioController";
// and does its one-time set-up in Init().
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

template <class T>
class Singleton : public Component {
public:
    // Registers this instance if none is yet, keeps it across scene changes and runs Init once.
    bool RegisterAsInstance() {
        Runtime& rt = Runtime::Current();
        void* current = rt.FindSingleton(std::type_index(typeid(T)));
        if (current && current != static_cast<T*>(this)) return false;
        if (!current) rt.RegisterSingleton(std::type_index(typeid(T)), static_cast<T*>(this));
        registered_ = true;
        scene().DontDestroyOnLoad(gameObject());
        if (!initialized_) {
            initialized_ = true;
            Init();
        }
        return true;
    }
    bool IsRegisteredInstance() const { return registered_; }

protected:
    virtual void Init() {}
    void Awake() override { RegisterAsInstance(); }
    void OnDestroy() override {
        if (!registered_) return;
        if (Runtime* rt = Runtime::TryCurrent()) rt->UnregisterSingleton(std::type_index(typeid(T)), static_cast<T*>(this));
        registered_ = false;
    }

private:
    bool registered_ = false;
    bool initialized_ = false;
};

// The registered instance of T; else one found in the scene; else one built
// from the template named after the class; else a bare object named after the
// class carrying T. Logs which of these happened; null only if all failed.
// The instance is owned by the scene and lives until the runtime quits. Main thread only.
template <class T>
T* Instance() {
    Runtime& rt = Runtime::Current();
    if (void* p = rt.FindSingleton(std::type_index(typeid(T)))) return static_cast<T*>(p);
    const std::string name(T::ClassName);
    if (T* found = rt.GetScene().template FindObjectOfType<T>(true)) {
        if (found->RegisterAsInstance()) {
            Log::Info("INSTANCE FOUND IN SCENE: " + name);
            return found;
        }
    }
    if (rt.Templates().Has(name)) {
        if (GameObject* object = rt.Templates().Instantiate(name, rt.GetScene())) {
            if (T* made = object->GetComponentInChildren<T>(true); made && made->RegisterAsInstance()) {
                Log::Info("INSTANCE CREATED FROM TEMPLATE: " + name);
                return made;
            }
        }
    }
    GameObject& bare = rt.GetScene().CreateObject(name);
    T& made = bare.AddComponent<T>();
    if (made.RegisterAsInstance()) {
        Log::Info("INSTANCE CREATED: " + name);
        return &made;
    }
    Log::Error("Problem during the creation of " + name);
    return nullptr;
}

// The registered instance, without creating one.
template <class T>
T* ExistingInstance() {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return nullptr;
    return static_cast<T*>(rt->FindSingleton(std::type_index(typeid(T))));
}

}  // namespace Engine
