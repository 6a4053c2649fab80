#include "platform/sound_output.h"

namespace platform {

// The desktop's sound device renders all along, silence included.
void sound_output_wanted() {}

}  // namespace platform
