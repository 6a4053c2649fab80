// The page's audio sleeps while the disk is silent. SDL renders the speaker
// through a script processor of the page's audio context, which the browser
// calls some ninety times a second, silence or not; after a second of
// nothing but silence the context is suspended, and the next tone resumes
// it (Module.sportsDiskAudio.wake, called by the program before it plays).
Module.sportsDiskAudio = (() => {
  const kSilenceMs = 1000;
  let context = null, silent_since = null, asleep = false, sounding_buffers = 0;
  const create = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function () {
    const node = create.apply(this, arguments);
    context = this;
    let handler = null;
    Object.defineProperty(node, 'onaudioprocess', {
      get: () => handler,
      set: (f) => {
        handler = f;
        node.addEventListener('audioprocess', (event) => {
          if (handler !== f) return;
          f(event);
          const samples = event.outputBuffer.getChannelData(0);
          let silent = true;
          for (let i = 0; i < samples.length; ++i) if (samples[i] !== 0) { silent = false; break; }
          if (!silent) ++sounding_buffers;
          const now = performance.now();
          if (!silent || silent_since === null) silent_since = silent ? now : null;
          if (silent && now - silent_since > kSilenceMs && context.state === 'running') {
            asleep = true;
            context.suspend();
          }
        });
      },
    });
    return node;
  };
  return {
    wake: () => {
      silent_since = null;
      if (asleep && context) {
        asleep = false;
        context.resume();
      }
    },
    get asleep() { return asleep; },
    // How many buffers carried sound so far.
    get sounding_buffers() { return sounding_buffers; },
  };
})();
