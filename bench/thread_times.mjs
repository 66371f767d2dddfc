// The CPU time of every thread of a process and all that it started, from
// /proc/PID/task/TID/stat: a browser's GPU, compositor and rasteriser threads
// included, which its own profilers may not see.
import fs from 'node:fs';

// Every process under `top`, by its parent's pid.
function processTree(top) {
  const parent = new Map();
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'latin1');
      parent.set(Number(pid), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // Gone since it was listed.
    }
  }
  const tree = [top];
  for (let i = 0; i < tree.length; ++i) for (const [pid, ppid] of parent) if (ppid === tree[i]) tree.push(pid);
  return tree;
}

const statName = (stat) => stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')).replace(/\s+/g, '_');

// CPU ms by "PROCESS THREAD" over the tree of `top`. PROCESS is Chromium's
// --type (a utility process by its sub-type), or else the process's name.
export function threadTimes(top) {
  const tick = 1000 / 100;
  const times = new Map();
  for (const pid of processTree(top)) {
    try {
      // Chromium rewrites its children's command lines into one string.
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1').split(/[\0 ]/);
      let kind = cmd.find((a) => a.startsWith('--type='))?.slice(7);
      if (kind === 'utility') kind = cmd.find((a) => a.startsWith('--utility-sub-type='))?.slice(19) || kind;
      kind ||= statName(fs.readFileSync(`/proc/${pid}/stat`, 'latin1'));
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'latin1');
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        const key = `${kind} ${statName(stat)}`;
        times.set(key, (times.get(key) || 0) + (Number(fields[11]) + Number(fields[12])) * tick);
      }
    } catch {
      // A thread or process that ended in between.
    }
  }
  return times;
}

// What each "PROCESS THREAD" spent from `before` to `after`, most first.
export function timesSince(before, after) {
  return [...after].map(([key, ms]) => [key, ms - (before.get(key) || 0)]).sort((a, b) => b[1] - a[1]);
}
