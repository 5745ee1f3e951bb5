#pragma once
// The background-music source: one looping clip through SDL2_mixer. Without an audio
// device the source stays silent but keeps its playing state, so the game behaves the same.
#include <string>

#include "engine/scene/Component.h"

typedef struct _Mix_Music Mix_Music;

class MusicSource : public engine::Component {
public:
    ~MusicSource() override;
    // Takes the clip at `file`; false (logged) when audio or the file is unavailable.
    bool Load(const std::string& file);
    // Plays the clip in a loop from its start (no-op when already playing).
    void Play();
    void Stop();
    // The game wants the music on.
    bool IsPlaying() const { return playing_; }
    // A clip is loaded and a device is open.
    bool Audible() const { return music_ != nullptr; }
    const char* TypeName() const override { return "MusicSource"; }

private:
    Mix_Music* music_ = nullptr;
    bool deviceOpen_ = false;
    bool playing_ = false;
};
