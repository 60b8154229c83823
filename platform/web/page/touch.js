// Touch controls for phones and tablets, drawn around the picture (never on
// it): the arrows on one side (turn left and right, thrust, brake, and the
// corners between them; the same arrows move through the menus), fire, jump
// and Enter on the other,
// Escape, F9, F10, the device's keyboard (for the initials), sound and full
// screen small at the edge. Each control is one of the game's keys, sent to
// the picture as the keyboard would (press, release, several at once). The
// controls go away when a keyboard key or a gamepad is used and come back
// with the next touch.
(function () {
  "use strict";
  var canvas = document.getElementById("canvas");
  var stage = document.getElementById("stage");

  // [id, label, caption, KeyboardEvent.code(s), cluster]. The pad's corners
  // hold two arrows at once, so that one thumb turns and thrusts (or brakes)
  // while the other fires: a phone is held in two hands.
  var CONTROLS = [
    ["up-left", "\u25E4", "", "ArrowUp ArrowLeft", "pad"],
    ["up", "\u25B2", "thrust", "ArrowUp", "pad"],
    ["up-right", "\u25E5", "", "ArrowUp ArrowRight", "pad"],
    ["left", "\u25C0", "turn", "ArrowLeft", "pad"],
    ["right", "\u25B6", "turn", "ArrowRight", "pad"],
    ["down-left", "\u25E3", "", "ArrowDown ArrowLeft", "pad"],
    ["down", "\u25BC", "brake", "ArrowDown", "pad"],
    ["down-right", "\u25E2", "", "ArrowDown ArrowRight", "pad"],
    ["fire", "FIRE", "", "Space", "act"],
    ["jump", "JUMP", "", "ControlLeft", "act"],
    ["enter", "ENTER", "", "Enter", "act"],
    ["esc", "Esc", "", "Escape", "edge"],
    ["f9", "F9", "slower", "F9", "edge"],
    ["f10", "F10", "faster", "F10", "edge"],
  ];
  var MIN_SIDE = 150;       // landscape: the width each side's controls need
  var MIN_BELOW = 230;      // portrait: the height the controls need below the picture

  var layer = document.createElement("div");
  layer.id = "touch";
  layer.setAttribute("aria-hidden", "true");  // keyboard users have the keys
  var clusters = {};
  ["pad", "act", "edge"].forEach(function (name) {
    var div = document.createElement("div");
    div.className = "touch-" + name;
    layer.appendChild(div);
    clusters[name] = div;
  });
  var byCode = {};
  CONTROLS.forEach(function (c) {
    var b = document.createElement("div");
    b.className = "touch-key";
    b.id = "touch-" + c[0];
    b.dataset.code = c[3];
    b.textContent = c[1];
    if (c[2]) {
      var small = document.createElement("small");
      small.textContent = c[2];
      b.appendChild(small);
    }
    clusters[c[4]].appendChild(b);
    byCode[c[3]] = b;
  });
  function edgeButton(id, label, action) {
    var b = document.createElement("div");
    b.className = "touch-key";
    b.id = "touch-" + id;
    b.textContent = label;
    b.dataset.action = id;
    clusters.edge.appendChild(b);
    actions[id] = action;
  }
  var actions = {};

  // The device's keyboard types into a hidden field; each character becomes
  // the key that types it (Shift with it for a capital).
  var text = document.createElement("input");
  text.id = "touch-text";
  text.type = "text";
  text.autocomplete = "off";
  text.setAttribute("autocorrect", "off");
  text.setAttribute("autocapitalize", "characters");
  text.spellcheck = false;
  text.setAttribute("aria-label", "Initials");
  layer.appendChild(text);
  edgeButton("keyboard", "\u2328", function () {
    if (document.activeElement === text) {
      text.blur();
      canvas.focus();
    } else {
      text.value = "";
      text.focus();
    }
  });
  edgeButton("sound", "\u266A", function () { document.getElementById("mute").click(); });
  edgeButton("full", "Full", function () { fullScreen(); });
  stage.appendChild(layer);

  function send(type, code, key, shift) {
    canvas.dispatchEvent(new KeyboardEvent(type, { code: code, key: key || code, shiftKey: !!shift,
                                                   bubbles: true, cancelable: true }));
  }
  function tapKey(code, key, shift) {
    if (shift) send("keydown", "ShiftLeft", "Shift", true);
    send("keydown", code, key, shift);
    send("keyup", code, key, shift);
    if (shift) send("keyup", "ShiftLeft", "Shift", false);
  }
  function typeCharacter(ch) {
    if (/^[a-z]$/.test(ch)) tapKey("Key" + ch.toUpperCase(), ch, false);
    else if (/^[A-Z]$/.test(ch)) tapKey("Key" + ch, ch, true);
    else if (/^[0-9]$/.test(ch)) tapKey("Digit" + ch, ch, false);
    else if (ch === " ") tapKey("Space", " ", false);
  }
  text.addEventListener("input", function () {
    for (var i = 0; i < text.value.length; ++i) typeCharacter(text.value[i]);
    text.value = "";
  });
  text.addEventListener("keydown", function (e) {
    if (e.key === "Enter") tapKey("Enter", "Enter", false);
    else if (e.key === "Backspace") tapKey("Backspace", "Backspace", false);
    else return;
    e.preventDefault();
  });

  // Each finger holds the control under it; a finger that slides onto
  // another control lets go of the keys the new one does not hold. A key is
  // released when the last finger on it goes.
  var fingers = new Map();   // pointerId -> control element
  var holds = new Map();     // code -> fingers on it
  var onControl = new Map(); // control element -> fingers on it
  function codesOf(control) {
    return control && control.dataset.code ? control.dataset.code.split(" ") : [];
  }
  function hold(codes, by) {
    codes.forEach(function (code) {
      var n = (holds.get(code) || 0) + by;
      holds.set(code, n);
      if (by > 0 && n === 1) send("keydown", code);
      if (by < 0 && n === 0) send("keyup", code);
    });
  }
  function mark(control, by) {
    var n = (onControl.get(control) || 0) + by;
    onControl.set(control, n);
    control.classList.toggle("down", n > 0);
  }
  function press(control) {
    if (control.dataset.action) {
      actions[control.dataset.action]();
      return;
    }
    mark(control, 1);
    hold(codesOf(control), 1);
  }
  function release(control) {
    if (!control.dataset.code) return;
    mark(control, -1);
    hold(codesOf(control), -1);
  }
  // From one control to the next: the keys both hold stay down.
  function slide(from, to) {
    var before = codesOf(from), after = codesOf(to);
    mark(from, -1);
    if (to) mark(to, 1);
    hold(after.filter(function (c) { return before.indexOf(c) < 0; }), 1);
    hold(before.filter(function (c) { return after.indexOf(c) < 0; }), -1);
  }
  function controlAt(x, y) {
    var at = document.elementFromPoint(x, y);
    while (at && at !== layer && !(at.classList && at.classList.contains("touch-key"))) at = at.parentNode;
    return at && at !== layer ? at : null;
  }
  layer.addEventListener("pointerdown", function (e) {
    var control = controlAt(e.clientX, e.clientY);
    if (!control) return;
    e.preventDefault();
    try {
      layer.setPointerCapture(e.pointerId);
    } catch (err) {
      // a pointer the browser does not let us keep: its up still comes
    }
    fingers.set(e.pointerId, control);
    press(control);
  });
  layer.addEventListener("pointermove", function (e) {
    var held = fingers.get(e.pointerId);
    if (!held || held.dataset.action) return;
    var control = controlAt(e.clientX, e.clientY);
    if (control === held || (control && control.dataset.action)) return;
    slide(held, control);
    if (control) fingers.set(e.pointerId, control);
    else fingers.delete(e.pointerId);
  });
  function lift(e) {
    var held = fingers.get(e.pointerId);
    if (!held) return;
    fingers.delete(e.pointerId);
    release(held);
  }
  ["pointerup", "pointercancel", "lostpointercapture"].forEach(function (type) {
    layer.addEventListener(type, lift);
  });
  // No scrolling, zooming, or the mouse events that follow a touch (which
  // would take the focus from the picture).
  layer.addEventListener("touchstart", function (e) { if (e.target !== text) e.preventDefault(); },
                         { passive: false });
  layer.addEventListener("contextmenu", function (e) { e.preventDefault(); });

  function fullScreen() {
    var done = function () {
      // Landscape suits the picture; browsers that cannot lock say no.
      if (screen.orientation && screen.orientation.lock)
        screen.orientation.lock("landscape").catch(function () {});
    };
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen({ navigationUI: "hide" }).then(done, function () {});
    }
  }

  // Shown on touch screens until a key or a gamepad is used, back with the
  // next touch.
  var shown = false;
  function show(on) {
    if (on === shown) return;
    shown = on;
    document.body.classList.toggle("touch", on);
    if (!on) {
      fingers.forEach(function (control) { release(control); });
      fingers.clear();
    }
    layout();
    window.dispatchEvent(new Event("resize"));
  }
  window.addEventListener("keydown", function (e) {
    if (e.isTrusted && e.target !== text) show(false);
  }, true);
  window.addEventListener("pointerdown", function (e) {
    if (e.pointerType === "touch") show(true);
  }, true);
  window.addEventListener("touchstart", function () { show(true); }, { capture: true, passive: true });
  // Gamepads are looked at only while the controls are up, twice a second.
  setInterval(function () {
    if (!shown || !navigator.getGamepads) return;
    var pads = navigator.getGamepads();
    for (var i = 0; i < pads.length; ++i) {
      var pad = pads[i];
      if (!pad) continue;
      var used = pad.buttons.some(function (b) { return b.pressed; }) ||
                 pad.axes.some(function (a) { return Math.abs(a) > 0.5; });
      if (used) { show(false); return; }
    }
  }, 500);

  // The picture's area: the largest 4:3 that leaves the controls their room,
  // each control at least a fingertip (44 px) wide and tall; where the page
  // is short (an on-screen keyboard takes half of it) the picture gives way.
  var FINGER = 44, MOST = 72, GAP = 6;
  var EDGE_BUTTONS = 6;
  function edgeHeight(width) {
    var perRow = Math.max(1, Math.floor((width + GAP) / (FINGER + GAP)));
    var rows = Math.ceil(EDGE_BUTTONS / perRow);
    return rows * FINGER + (rows - 1) * GAP;
  }
  // The largest key the controls can have beside a picture `width` wide.
  function keyFor(w, h, width, portrait) {
    var height = Math.floor(width * 3 / 4);
    if (portrait) {
      var below = h - height - 10 - edgeHeight(w - 8) - 8 - 12;  // edge row, gaps, bottom margin
      return Math.floor(Math.min(MOST, (w / 2 - 24) / 3, (w / 2 - 14) / 2.4, (below - 8) / 3, (below - 6) / 2.4));
    }
    var side = Math.floor((w - width) / 2);
    var rightBelowEdge = h - 6 - edgeHeight(side - 8) - 6 - 12;
    return Math.floor(Math.min(MOST, (side - 24) / 3, (side - 22) / 2.4, (h - 26) / 3,
                               (rightBelowEdge - 6) / 2.4));
  }
  var area = null;
  function layout() {
    if (!shown) {
      area = null;
      return;
    }
    var w = stage.clientWidth, h = stage.clientHeight;
    var portrait = h > w;
    document.body.classList.toggle("portrait", portrait);
    var width = portrait ? Math.min(w, Math.floor((h - MIN_BELOW) * 4 / 3))
                         : Math.min(w - 2 * MIN_SIDE, Math.floor(h * 4 / 3));
    width = Math.max(width, 160);
    // A tablet's thumbs get larger keys: about a fourteenth of its shorter side.
    var wanted = Math.max(FINGER, Math.min(MOST, Math.floor(Math.min(w, h) / 14)));
    while (width > 160 && keyFor(w, h, width, portrait) < wanted) width -= 4;
    area = { width: width, height: Math.floor(width * 3 / 4) };
    var side = portrait ? w : Math.floor((w - width) / 2);
    var key = Math.max(FINGER, keyFor(w, h, width, portrait));
    layer.style.setProperty("--key", key + "px");
    layer.style.setProperty("--picture-height", area.height + "px");
    layer.style.setProperty("--side", side + "px");
  }
  window.addEventListener("resize", layout);

  window.zarkonTouch = {
    // Null without the controls: the picture then takes the whole stage.
    pictureArea: function () {
      layout();
      return area;
    },
    shown: function () { return shown; },
  };
  var touchScreen = (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) ||
                    navigator.maxTouchPoints > 0;
  if (touchScreen) show(true);
})();
