'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launch } = require('../test-support/helpers');

describe('command line', () => {
  it('announces the address in exactly one line and stops cleanly on SIGTERM and SIGINT', async () => {
    for (const signal of ['SIGTERM', 'SIGINT']) {
      const run = launch(['--host', '127.0.0.1', '--port', '0', '--db', ':memory:']);
      const url = await run.url;
      assert.match(url, /^http:\/\/127\.0\.0\.1:\d+$/);
      assert.notEqual(url, 'http://127.0.0.1:0');
      const res = await fetch(`${url}/api/auth/me`);
      assert.equal(res.status, 401);
      run.child.kill(signal);
      assert.deepEqual(await run.exited, { code: 0, signal: null });
      assert.equal(run.child.out, `Brisko service listening on ${url}\n`);
    }
  });

  it('keeps accounts in a database file, creating its folder', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brisko-service-'));
    try {
      const db = path.join(dir, 'nested', 'deeper', 'service.db');
      const body = JSON.stringify({ email: 'keep@example.test', password: 'keep-password', username: 'keeper' });
      const headers = { 'Content-Type': 'application/json' };

      const first = launch(['--port=0', `--db=${db}`]);
      const reg = await fetch(`${await first.url}/api/auth/register`, { method: 'POST', headers, body });
      assert.equal(reg.status, 201);
      first.child.kill('SIGTERM');
      await first.exited;

      const second = launch(['--port', '0', '--db', db]);
      const login = await fetch(`${await second.url}/api/auth/login`, { method: 'POST', headers, body });
      assert.equal(login.status, 200);
      second.child.kill('SIGTERM');
      await second.exited;
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  it('refuses bad arguments with a message on stderr', async () => {
    const cases = [['--bogus', '1'], ['--port', 'abc'], ['--port'], ['--seed', 'everything', '--port', '0']];
    for (const args of cases) {
      const run = launch(args);
      run.url.catch(() => {});
      const { code } = await run.exited;
      assert.notEqual(code, 0, args.join(' '));
      assert.ok(run.child.err.length > 0, args.join(' '));
      assert.equal(run.child.out, '', args.join(' '));
    }
  });
});
