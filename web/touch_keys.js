// The PC's keys on a device without a keyboard: on a touch device, a row
// of the keys the program shown reads, under the picture (never over it),
// and a hidden text field that takes the focus when a name or a number is
// asked, so the device's own keyboard comes up. Every key goes in as the
// keyboard's own (Module._sports_disk_key, _sports_disk_type, in
// platform/web), through the window's one key table.
//
// The program side says what it reads: Module.sports_input_wanted(kind,
// title), kind "menu", "keys", "text", "digits" or "none", the window's
// title naming the program ("Sports Disk - Golf").
(() => {
  // SDL's scan codes of the keys offered.
  const kScan = {
    up: 82, down: 81, left: 80, right: 79, enter: 40, escape: 41, backspace: 42, f10: 67, c: 6,
    y: 28, n: 17, i: 12, w: 26, p: 19,
  };
  const digit_scan = (d) => (d === 0 ? 39 : 29 + d);
  const kShift = 1, kCtrl = 2;

  // label, what it is called for a screen reader, scan code, modifiers
  const arrows = [['\u2191', 'Up', kScan.up], ['\u2193', 'Down', kScan.down],
                  ['\u2190', 'Left', kScan.left], ['\u2192', 'Right', kScan.right]];
  const enter = ['Enter', 'Enter', kScan.enter];
  const escape = ['Esc', 'Escape', kScan.escape];
  const yes_no = [['Y', 'Y', kScan.y], ['N', 'N', kScan.n]];
  const digits = Array.from({ length: 10 }, (_, i) => {
    const d = (i + 1) % 10;
    return [String(d), String(d), digit_scan(d)];
  });
  const ctrl_break = ['Ctrl+Break', 'Control Break', kScan.c, kCtrl];
  // Each program's keys; a typed name or number also brings the device's
  // keyboard (the text field), and its own keys stay.
  const kKeys = {
    menu: [arrows[0], arrows[1], enter],
    instructions: [enter, escape, arrows[0], arrows[1], ctrl_break],
    golf: [...arrows, enter, escape, ...yes_no, ['I', 'I', kScan.i], ['W', 'W', kScan.w],
           ['P', 'P', kScan.p], ['\u232b', 'Backspace', kScan.backspace], ['F10', 'F10', kScan.f10],
           ctrl_break, ...digits],
    football: [...arrows, enter, escape, ...yes_no, ['\u232b', 'Backspace', kScan.backspace],
               ctrl_break, ...digits],
  };

  let row = null, field = null, shown = false;
  let wanted = { kind: 'none', program: '' };

  const is_touch_device = () => navigator.maxTouchPoints > 0 ||
    (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);

  function program_of(title) {
    if (/golf/i.test(title)) return 'golf';
    if (/instructions/i.test(title)) return 'instructions';
    if (/football/i.test(title)) return 'football';
    return '';
  }

  function press(scan, modifiers = 0) {
    if (Module._sports_disk_key) Module._sports_disk_key(scan, modifiers);
  }

  function make() {
    const style = document.createElement('style');
    style.textContent = `
      #touch-keys { flex: none; display: flex; flex-wrap: wrap; justify-content: center; gap: 4px;
                    padding: 4px; background: #000; }
      #touch-keys[hidden] { display: none; }
      #touch-keys button { min-width: 44px; min-height: 44px; font-size: 16px; padding: 0 8px;
                           touch-action: manipulation; user-select: none; -webkit-user-select: none; }
      #touch-typed { position: fixed; left: 0; bottom: 0; width: 1px; height: 1px; opacity: 0;
                     border: 0; padding: 0; font-size: 16px; }`;
    document.head.appendChild(style);

    row = document.createElement('div');
    row.id = 'touch-keys';
    row.hidden = true;
    row.setAttribute('role', 'toolbar');
    row.setAttribute('aria-label', "The PC's keys");
    // A press keeps the focus where it was (the text field, if typing).
    row.addEventListener('mousedown', (e) => e.preventDefault());
    row.addEventListener('click', (e) => {
      const b = e.target.closest('button');
      if (!b) return;
      if (b.dataset.keyboard) {
        field.focus();
        return;
      }
      press(Number(b.dataset.scan), Number(b.dataset.modifiers || 0));
    });
    const screen = document.getElementById('screen');
    if (screen) screen.after(row); else document.body.appendChild(row);

    // The device's keyboard types here; each character becomes the key of
    // the PC that types it.
    field = document.createElement('input');
    field.id = 'touch-typed';
    field.type = 'text';
    field.autocomplete = 'off';
    field.setAttribute('autocorrect', 'off');
    field.setAttribute('autocapitalize', 'off');
    field.spellcheck = false;
    field.setAttribute('aria-label', 'Typed entry');
    field.addEventListener('input', () => {
      for (const ch of field.value) {
        if (Module._sports_disk_type) Module._sports_disk_type(ch.codePointAt(0));
      }
      field.value = '';
    });
    // The field's own keys (Enter, Backspace...) go in as the PC's; none of
    // them reaches the page's keyboard as well.
    const field_keys = { Enter: kScan.enter, Backspace: kScan.backspace, Escape: kScan.escape,
                         ArrowUp: kScan.up, ArrowDown: kScan.down, ArrowLeft: kScan.left,
                         ArrowRight: kScan.right, F10: kScan.f10 };
    field.addEventListener('keydown', (e) => {
      e.stopPropagation();
      const scan = field_keys[e.key];
      if (scan !== undefined) {
        e.preventDefault();
        press(scan, (e.shiftKey ? kShift : 0) | (e.ctrlKey ? kCtrl : 0));
      } else if (e.ctrlKey && e.key.toLowerCase() === 'c') {
        e.preventDefault();
        press(kScan.c, kCtrl);
      }
    });
    field.addEventListener('keypress', (e) => e.stopPropagation());
    field.addEventListener('keyup', (e) => e.stopPropagation());
    document.body.appendChild(field);
  }

  function button(label, name, scan, modifiers) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.setAttribute('aria-label', name);
    b.dataset.scan = scan;
    if (modifiers) b.dataset.modifiers = modifiers;
    return b;
  }

  function layout() {
    if (!row) return;
    const keys = wanted.kind === 'menu' ? kKeys.menu : kKeys[wanted.program] || [];
    const show = shown && wanted.kind !== 'none' && keys.length > 0;
    row.replaceChildren(...keys.map((k) => button(...k)));
    if (wanted.kind !== 'menu' && show) {
      const k = button('\u2328', 'Keyboard', 0);
      k.dataset.keyboard = '1';
      row.appendChild(k);
    }
    const was_hidden = row.hidden;
    row.hidden = !show;
    field.inputMode = wanted.kind === 'digits' ? 'numeric' : 'text';
    if (show && (wanted.kind === 'text' || wanted.kind === 'digits')) {
      field.focus();
    } else if (document.activeElement === field) {
      field.blur();
      if (Module.canvas) Module.canvas.focus();
    }
    // The picture takes what room is left.
    if (was_hidden !== row.hidden) window.dispatchEvent(new Event('resize'));
  }

  Module.sports_input_wanted = (kind, title) => {
    wanted = { kind, program: program_of(title) };
    layout();
  };

  function start() {
    make();
    shown = is_touch_device();
    // A touch screen beside a keyboard shows the row once it is touched.
    window.addEventListener('touchstart', () => {
      if (!shown) {
        shown = true;
        layout();
      }
    }, { passive: true, capture: true });
    layout();
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
