#pragma once

#include "EngineSettings.h"

#include <array>
#include <cassert>

// The glides of a stage, each joined under the setting whose glide time it
// takes when it is made: preparing them and asking whether any still moves go
// through here, so that neither can leave a glide out.
class SettingGlides
{
public:
    using Seconds = std::array<double, numEngineSettings>;

    // A glide of Kind (Glide, OctaveGlide) that joins the set as it is made.
    // Not copyable: the set keeps its address.
    template <typename Kind>
    class Member : public Kind
    {
    public:
        Member (SettingGlides& set, EngineSetting setting) noexcept { set.join (*this, setting); }
        Member (const Member&) = delete;
        Member& operator= (const Member&) = delete;
    };

    SettingGlides() = default;
    SettingGlides (const SettingGlides&) = delete;
    SettingGlides& operator= (const SettingGlides&) = delete;

    void prepare (double sampleRate, const Seconds& seconds) noexcept
    {
        for (std::size_t i = 0; i < joined.size(); ++i)
            if (joined[i].glide != nullptr)
                joined[i].prepare (joined[i].glide, sampleRate, seconds[i]);
    }

    bool joins (EngineSetting setting) const noexcept { return joined[(std::size_t) setting].glide != nullptr; }

    bool anyGliding() const noexcept
    {
        for (const auto& entry : joined)
            if (entry.glide != nullptr && entry.isGliding (entry.glide))
                return true;
        return false;
    }

private:
    // One glide per setting at most: a second would need a time of its own.
    template <typename Kind>
    void join (Kind& glide, EngineSetting setting) noexcept
    {
        auto& entry = joined[(std::size_t) setting];
        assert (entry.glide == nullptr);
        entry.glide = &glide;
        entry.prepare = [] (void* g, double sampleRate, double seconds) noexcept { static_cast<Kind*> (g)->prepare (sampleRate, seconds); };
        entry.isGliding = [] (const void* g) noexcept { return static_cast<const Kind*> (g)->isGliding(); };
    }

    struct Entry
    {
        void* glide = nullptr;
        void (*prepare) (void*, double, double) noexcept = nullptr;
        bool (*isGliding) (const void*) noexcept = nullptr;
    };
    std::array<Entry, numEngineSettings> joined {};
};
