#pragma once
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace gr {

// The two rules by which a component class publishes its one instance in a class-wide slot.
// The slot is class-wide state: it survives scene loads, and the first claim registers its reset
// with Scene::ResetClassState, so nothing has to keep a list of the slots that exist.
class SingleInstance {
public:
    // One instance for the whole run of the app. The first instance to claim the slot keeps it
    // and its object survives scene loads; an instance created later (a later load brought a
    // second one) destroys its own component, leaving its object alone, and the caller must then
    // do nothing more. True when `self` holds the slot.
    template <typename T>
    static bool KeepFirst(Ref<T>& slot, T& self) {
        T* current = slot.Get();
        if (current && current != &self && !current->IsDestroyPending()) {
            self.GetScene().Destroy(&self);
            return false;
        }
        Claim(slot, self);
        Object& object = self.GetObject();
        object.survivesLoads = true;
        if (object.Parent())
            Log::Warning("{}: {} is not a root object and will not survive loads", self.TypeName(), object.Path());
        return true;
    }

    // One instance per load of the scene: each new instance replaces the previous one.
    template <typename T>
    static void Replace(Ref<T>& slot, T& self) {
        Claim(slot, self);
    }

private:
    template <typename T>
    static void Claim(Ref<T>& slot, T& self) {
        // One registration per slot; slots are class-wide, so their address never changes.
        static const bool registered = (Scene::AddClassStateReset([&slot] { slot = nullptr; }), true);
        (void)registered;
        slot = &self;
    }
};

}  // namespace gr
