// The page's own audio for the PC speaker: an audio worklet that plays the
// stretches of samples the program renders (platform/web/web_speaker.cpp),
// each at its frame of the audio context's clock. The browser starts a
// page's audio only after a key or a click, so the context is resumed on the
// first; and it sleeps while the disk is silent: a second after the last
// stretch has played the context is suspended, and the next tone resumes it
// (Module.sportsDiskAudio.wake, called by the program before it plays).
Module.sportsDiskAudio = (() => {
  const kSilenceMs = 1000;
  const kWorklet = `
    class SportsDiskSpeaker extends AudioWorkletProcessor {
      constructor() {
        super();
        this.stretches = [];
        this.port.onmessage = (event) => this.take(event.data);
      }
      take(m) {
        if (m.stop !== undefined) {
          // Silence from m.stop on, the last samples before it faded out.
          this.stretches = this.stretches.filter((s) => s.frame < m.stop);
          for (const s of this.stretches) {
            const keep = m.stop - s.frame;
            if (keep >= s.samples.length) continue;
            s.samples = s.samples.subarray(0, keep);
            const n = Math.min(64, keep);
            for (let i = 0; i < n; ++i) s.samples[keep - 1 - i] *= i / n;
          }
          return;
        }
        // A fade to silence gives way to the stretch that overlaps it.
        this.stretches = this.stretches.filter((s) => !(s.tail && s.frame + s.samples.length > m.frame));
        this.stretches.push(m);
      }
      process(inputs, outputs) {
        const out = outputs[0][0];
        const from = currentFrame, to = from + out.length;
        for (const s of this.stretches) {
          const a = Math.max(from, s.frame), b = Math.min(to, s.frame + s.samples.length);
          for (let f = a; f < b; ++f) out[f - from] = s.samples[f - s.frame];
        }
        this.stretches = this.stretches.filter((s) => s.frame + s.samples.length > to);
        return true;
      }
    }
    registerProcessor('sports-disk-speaker', SportsDiskSpeaker);`;
  let context = null, node = null, waiting = [], asleep = false, sleep_timer = 0, sounding = 0;
  const post = (message, transfer) => {
    if (node) node.port.postMessage(message, transfer);
    else waiting.push([message, transfer]);
  };
  const resume_on_first_key = () => {
    const resume = () => {
      if (context && context.state === 'suspended' && !asleep) context.resume();
      if (context) sleep_after(0);
      for (const type of ['keydown', 'pointerdown', 'touchstart']) removeEventListener(type, resume, true);
    };
    for (const type of ['keydown', 'pointerdown', 'touchstart']) addEventListener(type, resume, true);
  };
  const sleep_after = (end_frame) => {
    clearTimeout(sleep_timer);
    const ms = (end_frame / context.sampleRate - context.currentTime) * 1000 + kSilenceMs;
    sleep_timer = setTimeout(() => {
      if (context.state !== 'running') return;
      asleep = true;
      context.suspend();
    }, Math.max(0, ms));
  };
  return {
    // The context's sample rate, or 0 where the page can have no worklet.
    open: () => {
      if (context) return context.sampleRate;
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context || !window.AudioWorkletNode) return 0;
      try {
        context = new Context();
      } catch (e) {
        return 0;
      }
      if (!context.audioWorklet) return 0;
      const url = URL.createObjectURL(new Blob([kWorklet], { type: 'text/javascript' }));
      context.audioWorklet.addModule(url).then(() => {
        node = new AudioWorkletNode(context, 'sports-disk-speaker', { numberOfInputs: 0, outputChannelCount: [1] });
        node.connect(context.destination);
        for (const w of waiting) node.port.postMessage(w[0], w[1]);
        waiting = [];
      }, (error) => console.warn('sports-disk: no speaker (' + error + ')'));
      resume_on_first_key();
      // Asleep from the start while nothing plays (where the browser lets
      // the context run before a key).
      sleep_after(0);
      return context.sampleRate;
    },
    frame: () => (context ? Math.round(context.currentTime * context.sampleRate) : 0),
    play: (frame, samples, tail) => {
      if (!tail) {
        for (let i = 0; i < samples.length; ++i) if (samples[i] !== 0) { ++sounding; break; }
      }
      post({ frame, samples, tail }, [samples.buffer]);
      sleep_after(frame + samples.length);
    },
    stop: (frame) => post({ stop: frame }),
    wake: () => {
      if (asleep && context) {
        asleep = false;
        context.resume();
      }
    },
    get asleep() { return asleep; },
    get context() { return context; },
    // How many stretches carried sound so far.
    get sounding_buffers() { return sounding; },
  };
})();
