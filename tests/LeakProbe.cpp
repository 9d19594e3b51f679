// Leaks a sound on purpose, the way our sound code could: a chunk loaded through SDL_mixer and a
// converter made through SDL, never freed. The suite runs it under the leak checker with the
// project's suppressions and expects both leaks reported, so no suppression hides our own code.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

int main()
{
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "no audio: %s\n", SDL_GetError());
        return 2;
    }
    static Uint8 silence[4096];
    Mix_Chunk* leakedChunk = Mix_QuickLoad_RAW(silence, sizeof silence);
    SDL_AudioStream* leakedStream = SDL_NewAudioStream(AUDIO_S16SYS, 1, 22050, AUDIO_S16SYS, 2, 44100);
    std::printf("leaking %p and %p\n", static_cast<void*>(leakedChunk), static_cast<void*>(leakedStream));
    leakedChunk = nullptr;
    leakedStream = nullptr;
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
