"use strict";
// The page around the show: it loads the module with a progress bar, asks the
// show's question in its own dialog, goes fullscreen when the show asks, and
// says when the show has ended or why it stopped. window.tarnwick tells a
// viewer's tools (and the tests) where the page is.
(() => {
  const $ = (id) => document.getElementById(id);
  const panels = ["loading", "question", "ended", "error"];
  const state = {
    phase: "loading",
    frames: 0,
    firstFrameAt: null,
    exitCode: null,
    module: null,
    messages: [],
    // Whether a fullscreen page keeps Escape for the show (Keyboard Lock).
    escapeKept: false,
    // The show's working folder in the page's own file system.
    folder: "/show",
    files() {
      return state.module ? state.module.FS.readdir(state.folder).filter((name) => name !== "." && name !== "..") : [];
    },
  };
  window.tarnwick = state;

  function setPhase(phase, panel) {
    state.phase = phase;
    document.body.dataset.phase = phase;
    for (const id of panels) $(id).hidden = id !== panel;
  }

  // A message the show goes on after is dismissed with OK; once the show has
  // stopped, the page can only be loaded again.
  function showMessage(caption, text) {
    $("error-caption").textContent = caption;
    $("error-text").textContent = text;
    $("error").hidden = false;
    state.messages.push(`${caption}: ${text}`);
  }

  function fail(caption, text) {
    if (caption !== undefined) showMessage(caption, text);
    $("dismiss").hidden = true;
    $("retry").hidden = false;
    setPhase("error", "error");
  }

  // A request that reports its progress; a fetch() read as a stream is cut
  // short by the browser once the last byte is in, which it logs as a failure.
  function fetchWithProgress(url, progress) {
    return new Promise((resolve, reject) => {
      const request = new XMLHttpRequest();
      request.open("GET", url);
      request.responseType = "arraybuffer";
      request.onprogress = (event) => {
        // A server that sends the file in chunks gives no length: the build
        // noted it on the bar. A compressed one gives less than arrives.
        const total = event.lengthComputable ? event.total : Number(progress.dataset.bytes) || 0;
        if (total) progress.value = Math.min(event.loaded / total, 1);
      };
      request.onload = () => {
        if (request.status !== 200) return reject(new Error(`${url}: ${request.status} ${request.statusText}`));
        resolve(new Uint8Array(request.response));
      };
      request.onerror = () => reject(new Error(`${url} did not load`));
      request.send();
    });
  }

  function loadScript(url) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = url;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${url} did not load`));
      document.head.append(script);
    });
  }

  // Escape is the show's own key; where the browser lets a fullscreen page
  // keep it, the browser's way out is to hold it down.
  function keepEscape() {
    if (!navigator.keyboard || !navigator.keyboard.lock) return;
    navigator.keyboard.lock(["Escape"]).then(() => { state.escapeKept = !!document.fullscreenElement; }, () => {});
  }
  document.addEventListener("fullscreenchange", () => {
    if (!document.fullscreenElement) state.escapeKept = false;
  });

  // Some browsers (WebKit) start sound only when asked inside the viewer's
  // own gesture, and the show makes its sound after the answer: the answer
  // makes the player's context, which the player then takes.
  let gestureContext = null;
  function makeAudioContext() {
    const Context = window.AudioContext || window.webkitAudioContext;
    const rate = state.module && state.module._tarnwick_audio_rate;
    if (!Context || !rate || gestureContext) return;
    try {
      gestureContext = new Context({ sampleRate: rate() });
      gestureContext.resume();
    } catch (error) {
      gestureContext = null;
    }
  }

  // The canvas's drawing buffer in the screen's own pixels, so that lines and
  // text are as sharp as the screen: its CSS box times devicePixelRatio,
  // exact where the browser reports the box in device pixels. An emulated
  // screen's device pixels may be the CSS ones whatever its ratio: the ratio
  // the page is told wins. Capped at the
  // picture of a 3840 x 2160 display, the largest one the show is measured to
  // keep its frame rate at, and at what WebGL can draw into.
  const drawing = { width: 800, height: 600 };
  let largest = null;
  const largestDrawn = () => {
    const cap = { width: 2880, height: 2160 };
    const gl = document.createElement("canvas").getContext("webgl");
    if (!gl) return cap;
    const viewport = gl.getParameter(gl.MAX_VIEWPORT_DIMS);
    const buffer = gl.getParameter(gl.MAX_RENDERBUFFER_SIZE);
    state.webgl = { maxViewport: Array.from(viewport), maxRenderbuffer: buffer,
                    lineWidths: Array.from(gl.getParameter(gl.ALIASED_LINE_WIDTH_RANGE)) };
    gl.getExtension("WEBGL_lose_context")?.loseContext();
    return { width: Math.min(cap.width, viewport[0], buffer), height: Math.min(cap.height, viewport[1], buffer) };
  };
  // Asked once the canvas is laid out: a context made while the page still
  // loads held its first steps back behind the download.
  function measure(width, height) {
    largest ??= largestDrawn();
    const shrink = Math.min(1, largest.width / width, largest.height / height);
    drawing.width = Math.max(1, Math.round(width * shrink));
    drawing.height = Math.max(1, Math.round(height * shrink));
  }
  const canvasBox = new ResizeObserver(([entry]) => {
    const box = entry.contentBoxSize ? entry.contentBoxSize[0] : null;
    const width = box ? box.inlineSize * devicePixelRatio : entry.contentRect.width * devicePixelRatio;
    const height = box ? box.blockSize * devicePixelRatio : entry.contentRect.height * devicePixelRatio;
    const device = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    if (device && Math.abs(device.inlineSize - width) <= 1 && Math.abs(device.blockSize - height) <= 1)
      measure(device.inlineSize, device.blockSize);
    else measure(width, height);
  });
  try {
    canvasBox.observe($("canvas"), { box: "device-pixel-content-box" });
  } catch (error) {
    canvasBox.observe($("canvas"));
  }
  state.drawing = drawing;

  // A phone turned to landscape shows the picture at its largest.
  function turnAcross() {
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(() => {});
  }

  // What the show's platform layer calls as Module.page.
  const page = {
    ask(caption, text) {
      $("question-caption").textContent = caption;
      $("question-text").textContent = text;
      setPhase("question", "question");
      $("yes").focus();
      return new Promise((resolve) => {
        const answer = (yes) => {
          makeAudioContext();
          document.removeEventListener("keydown", onKey, true);
          setPhase("playing", null);
          $("canvas").focus();
          resolve(yes);
        };
        const onKey = (event) => {
          if (event.key !== "Enter" && event.key !== "Escape") return;
          event.preventDefault();
          event.stopPropagation();
          answer(event.key === "Enter");
        };
        document.addEventListener("keydown", onKey, true);
        $("yes").onclick = () => answer(true);
        $("no").onclick = () => answer(false);
      });
    },
    tell(caption, text) {
      showMessage(caption, text);
    },
    fullscreen(on) {
      // Without element fullscreen (an iPhone) the stage fills the page as it is.
      if (on && !document.fullscreenElement && $("stage").requestFullscreen) {
        $("stage").requestFullscreen({ navigationUI: "hide" }).then(() => {
          keepEscape();
          turnAcross();
        }, () => {});
      } else if (!on && document.fullscreenElement) {
        if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
        document.exitFullscreen().catch(() => {});
      }
    },
    takeAudioContext(rate) {
      const context = gestureContext && gestureContext.sampleRate === rate ? gestureContext : null;
      if (gestureContext && !context) gestureContext.close();
      gestureContext = null;
      return context;
    },
    drawingSize() {
      return drawing;
    },
    frameShown() {
      state.frames += 1;
      if (state.firstFrameAt === null) state.firstFrameAt = performance.now();
    },
  };

  // exit() unwinds the module by throwing; where the show ends inside one of
  // the browser's callbacks, nothing else is left to catch it.
  window.addEventListener("error", (event) => {
    if (event.error && event.error.name === "ExitStatus") event.preventDefault();
  });
  window.addEventListener("unhandledrejection", (event) => {
    if (event.reason && event.reason.name === "ExitStatus") event.preventDefault();
  });

  $("again").onclick = () => location.reload();
  $("dismiss").onclick = () => {
    $("error").hidden = true;
    $("canvas").focus();
  };
  $("retry").onclick = () => location.reload();

  async function start() {
    const wasm = await fetchWithProgress("tarnwick.wasm", $("progress"));
    await loadScript("tarnwick.js");
    const module = {
      canvas: $("canvas"),
      wasmBinary: wasm,
      page,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      preRun: [() => {
        module.FS.mkdir(state.folder);
        module.FS.chdir(state.folder);
      }],
      onExit(code) {
        state.exitCode = code;
        if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
        if (code === 0 && !state.messages.length) setPhase("ended", "ended");
        else if (state.messages.length) fail();
        else fail("Error", `The show stopped (exit code ${code}).`);
      },
      onAbort(what) {
        fail("Error", `The show stopped: ${what}`);
      },
    };
    state.module = module;
    await createTarnwick(module);
  }

  start().catch((error) => {
    if (state.phase !== "error") fail("Error", String(error && error.message ? error.message : error));
  });
})();
