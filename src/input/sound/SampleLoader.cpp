/*
 * Adapts the decode function to the job queue, unpacking the path and pitch of each job.
 */
#include "input/sound/SampleLoader.h"

#include <limits>
#include <utility>

SampleLoader::SampleLoader(Decode decode, std::function<void()> threadEnd)
    : work([decode = std::move(decode)](const Job& job) { return decode(job.path, job.pitch); },
        {1, std::numeric_limits<std::size_t>::max(), std::move(threadEnd)})
{
}
