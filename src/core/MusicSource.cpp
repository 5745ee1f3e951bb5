/*
 * Keeps three things apart: an open device, a loaded clip and the wish to hear music. Load and
 * Play may come in either order, since Play records the wish without a clip and Load starts the
 * clip if the wish is already there.
 */
#include "core/MusicSource.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/spdlog.h>

MusicSource::~MusicSource() {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    // The device goes last, after the clip that plays through it has been freed.
    if (deviceOpen_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool MusicSource::Load(const std::string& file) {
    if (!deviceOpen_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            spdlog::warn("music: no audio ({}); playing silent", SDL_GetError());
            return false;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            spdlog::warn("music: cannot open an audio device ({}); playing silent", Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // Set only when both steps succeeded, so a later Load tries again after a failure.
        deviceOpen_ = true;
    }
    Mix_Music* music = Mix_LoadMUS(file.c_str());
    if (!music) {
        spdlog::warn("music: cannot load {} ({}); playing silent", file, Mix_GetError());
        return false;
    }
    // The old clip is freed only once the new one has loaded; a failed load leaves it in place.
    if (music_) Mix_FreeMusic(music_);
    music_ = music;
    if (playing_) Mix_PlayMusic(music_, -1);
    return true;
}

void MusicSource::Play() {
    if (playing_) return;
    playing_ = true;
    if (music_ && Mix_PlayMusic(music_, -1) != 0) spdlog::warn("music: cannot play ({})", Mix_GetError());
}

void MusicSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (music_) Mix_HaltMusic();
}
