#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <unordered_map>
#include <vector>

namespace vorn {

// The container of long-lived services the start-up fills, one instance per type: made by the entry point,
// which hands what it holds to the constructors that need it. An entry is immediate (created at
// registration, permanent or not) or lazy (its factory runs once, at the first lookup). Every lookup of a
// type answers the same instance for the rest of the run.
class ServiceRegistry {
public:
    enum class Kind { Permanent, Immediate, Lazy };

    template <class T>
    T& put(std::shared_ptr<T> service, Kind kind = Kind::Permanent) {
        Entry& e = entries_[std::type_index(typeid(T))];
        made_.push_back(std::type_index(typeid(T)));
        e.kind = kind;
        e.instance = std::static_pointer_cast<void>(service);
        e.factory = nullptr;
        order_.push_back(typeid(T).name());
        return *service;
    }
    template <class T>
    void lazy(std::function<std::shared_ptr<T>()> factory) {
        Entry& e = entries_[std::type_index(typeid(T))];
        e.kind = Kind::Lazy;
        e.instance.reset();
        e.factory = [factory]() { return std::static_pointer_cast<void>(factory()); };
        order_.push_back(typeid(T).name());
    }
    // The instance, created now when the entry is lazy and not yet made; nullptr when not registered.
    template <class T>
    T* find() {
        auto it = entries_.find(std::type_index(typeid(T)));
        if (it == entries_.end()) return nullptr;
        Entry& e = it->second;
        if (!e.instance && e.factory) {
            e.instance = std::exchange(e.factory, nullptr)();
            made_.push_back(it->first);
        }
        return static_cast<T*>(e.instance.get());
    }
    template <class T>
    T& get() {
        if (T* t = find<T>()) return *t;
        throw std::logic_error(std::string("service not registered: ") + typeid(T).name());
    }
    template <class T>
    bool created() const {
        auto it = entries_.find(std::type_index(typeid(T)));
        return it != entries_.end() && it->second.instance;
    }
    const std::vector<std::string>& registrationOrder() const { return order_; }
    // Drops every entry, the last made first (tests).
    void reset();
    ~ServiceRegistry() { reset(); }

private:
    struct Entry {
        Kind kind = Kind::Permanent;
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> factory;
    };
    std::unordered_map<std::type_index, Entry> entries_;
    // In the order the instances came to be: they go in reverse, so a service never outlives what it uses.
    std::vector<std::type_index> made_;
    std::vector<std::string> order_;
};

}  // namespace vorn
