// The sound output of the place a program runs in. A desktop's sound device
// runs all along; a browser tab stops its page audio once it has played
// nothing but silence for a while, and needs to hear when sound is due.
#pragma once

namespace platform {

// A tone was scheduled: the output must run (again) to play it.
void sound_output_wanted();

}  // namespace platform
