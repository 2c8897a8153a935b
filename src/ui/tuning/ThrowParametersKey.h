#pragma once
// The debug key of the throw tuning: F2 opens the ThrowParameters panel (made
// afresh, so it shows the values in force) and F2 again closes it, as does
// Escape while it is open. Closing ends an editing in progress as Return
// would, and takes the panel away whole, so no widget of it is left to catch
// the match's touches. Keys are read in Update, after the text fields had
// theirs; the UI controller reads what is left of Escape in LateUpdate.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Darts {

class ThrowParameters;

class ThrowParametersKey : public Engine::Component {
public:
    // The open panel (borrowed: it lives until closed), or null.
    ThrowParameters* Panel() const;
    void Open();
    void Close();

protected:
    void Update() override;

private:
    // Logs why the panel could not be built and takes the half-built `panel` away.
    void Failed(Engine::GameObject& panel, const std::string& why);

    Engine::Ref<Engine::GameObject> panelObject;
};

}  // namespace Darts
