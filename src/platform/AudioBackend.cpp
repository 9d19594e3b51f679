/*
 * Loads a sample in one call by decoding and then adding it, logging a warning even when the sound
 * is usable.
 */
#include "platform/AudioBackend.h"

#include "core/Log.h"

AudioBackend::SampleId AudioBackend::loadSample(const std::string& path, float pitch)
{
    DecodedSample decoded = decodeSample(path, pitch);
    if (!decoded.warning.empty())
        logWarning(path + ": " + decoded.warning);
    return addSample(std::move(decoded.data));
}
