#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"

namespace gr {

// Component types that templates may name, each with its field table. Filled once at program
// start by explicit registration calls (no static-initialiser tricks).
class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        std::type_index type;
        std::function<std::unique_ptr<Component>()> create;
        std::vector<FieldDesc> fields;
    };

    template <typename T>
    static void Register(const std::string& name) {
        FieldTable<T> table;
        if constexpr (requires { T::Fields(table); }) T::Fields(table);
        Add(Entry{name, std::type_index(typeid(T)), [] { return std::make_unique<T>(); }, std::move(table.Fields())});
    }

    static const Entry* Find(const std::string& name);
    static std::string NameOf(const Component& component);
    static std::vector<std::string> Names();

private:
    static void Add(Entry entry);
};

}  // namespace gr
