#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace engine {
class StoredSettings;
}

namespace game {

/// The game's way to the stored settings: integers and texts by key, absent keys reading as the
/// caller's default (0 for integers). The app binds the store of its `engine::Io`; tests bind an
/// in-memory or temporary-folder store. While nothing is bound, a store in memory stands in (so
/// progress simply does not persist), announced once in the diagnostic log. Game thread only.
class Prefs {
public:
    /// Keeps a store bound while alive; the store bound before it comes back when it ends.
    class [[nodiscard]] Binding {
    public:
        Binding(Binding&& other) noexcept;
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;
        Binding& operator=(Binding&&) = delete;
        ~Binding();

    private:
        friend class Prefs;
        Binding(engine::StoredSettings* current, engine::StoredSettings* previous)
            : current_(current), previous_(previous) {}
        engine::StoredSettings* current_;
        engine::StoredSettings* previous_;
        bool active_ = true;
    };

    /// Binds `store` (not owned: it must outlive the binding).
    static Binding bind(engine::StoredSettings& store);
    static bool is_bound();

    static int32_t get_int(std::string_view key, int32_t fallback = 0);
    static void set_int(std::string_view key, int32_t value);
    static std::string get_string(std::string_view key, std::string_view fallback = {});
    static void set_string(std::string_view key, std::string_view value);
    /// Writes every (key, value) of `writes` in one transaction of the store: after a crash at
    /// any moment either all of them changed or none did. False when the store refused them
    /// (nothing of the group is written then).
    static bool set_ints(std::initializer_list<std::pair<std::string_view, int32_t>> writes);
    /// Reads the integer (absent: 0), adds `amount` held at the 32-bit limits, writes the sum
    /// back at once and returns it. A negative amount subtracts.
    static int32_t add_int(std::string_view key, int32_t amount);

    /// The sum of the changes this process's own integer writes made to `key` (a coin reward of
    /// 100 adds 100), whichever store they went to. Another program sharing the data folder
    /// changes the stored value but not this sum, so the two tell its writes from ours.
    static int64_t own_changes(std::string_view key);

    /// Drops the stand-in store, so the next unbound use starts from a fresh one.
    static void reset_fallback();
};

}  // namespace game
