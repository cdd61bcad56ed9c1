#!/usr/bin/env node
'use strict';

const fs = require('node:fs');
const { createService } = require('./app');
const { checkTurnUrl, DEFAULT_TURN_TTL_SECONDS } = require('./turn');

const USAGE = 'Usage: node server/src/main.js [--host 127.0.0.1] [--port 3001] [--db PATH|:memory:] [--seed demo]\n'
  + '       [--turn-url turn:HOST:PORT[?transport=udp|tcp] ...] [--turn-secret-file PATH | --turn-secret SECRET]'
  + ` [--turn-ttl ${DEFAULT_TURN_TTL_SECONDS}]`;

const OPTIONS = ['--host', '--port', '--db', '--seed', '--turn-url', '--turn-secret', '--turn-secret-file', '--turn-ttl'];

function readSecretFile(file) {
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (err) {
    throw new Error(`Cannot read the TURN secret file "${file}" (${err.code || err.message})`);
  }
  const secret = text.trim();
  if (!secret) throw new Error(`The TURN secret file "${file}" is empty`);
  return secret;
}

function turnOptions({ urls, secret, secretFile, ttlSeconds }) {
  const hasSecret = secret !== undefined || secretFile !== undefined;
  if (urls.length === 0 && !hasSecret) {
    if (ttlSeconds !== undefined) throw new Error('--turn-ttl needs --turn-url and a TURN secret');
    return undefined;
  }
  if (urls.length === 0) throw new Error('A TURN secret needs at least one --turn-url');
  if (!hasSecret) throw new Error('--turn-url needs --turn-secret-file or --turn-secret');
  return {
    urls,
    secret: secret !== undefined ? secret : readSecretFile(secretFile),
    ttlSeconds: ttlSeconds !== undefined ? ttlSeconds : DEFAULT_TURN_TTL_SECONDS,
  };
}

function parseArgs(argv) {
  const options = { host: '127.0.0.1', port: 3001, db: ':memory:' };
  const turn = { urls: [] };
  for (let i = 0; i < argv.length; i += 1) {
    let arg = argv[i];
    if (arg === '--help' || arg === '-h') return { help: true };
    // A stray word may be a value meant for another option, a secret among
    // them, so it is not repeated back.
    if (!arg.startsWith('-')) throw new Error('Unexpected argument (options start with --)');
    let value;
    const eq = arg.indexOf('=');
    if (arg.startsWith('--') && eq > 0) {
      value = arg.slice(eq + 1);
      arg = arg.slice(0, eq);
    } else {
      value = argv[i + 1];
      // The next option is no value; taking it would leave its own value stray.
      if (value !== undefined && value.startsWith('--')) value = undefined;
      else i += 1;
    }
    if (!OPTIONS.includes(arg)) throw new Error(`Unknown option ${arg}`);
    if (value === undefined || value === '') throw new Error(`Option ${arg} needs a value`);
    const key = arg.slice(2);
    if (key === 'port') {
      if (!/^\d{1,5}$/.test(value) || Number(value) > 65535) throw new Error(`Invalid port "${value}"`);
      options.port = Number(value);
    } else if (key === 'turn-url') {
      turn.urls.push(checkTurnUrl(value));
    } else if (key === 'turn-secret' || key === 'turn-secret-file') {
      if (turn.secret !== undefined || turn.secretFile !== undefined) {
        throw new Error('Give the TURN secret once, with --turn-secret-file or --turn-secret');
      }
      turn[key === 'turn-secret' ? 'secret' : 'secretFile'] = value;
    } else if (key === 'turn-ttl') {
      if (!/^[1-9]\d{0,9}$/.test(value)) throw new Error(`Invalid --turn-ttl "${value}" (a positive whole number of seconds)`);
      turn.ttlSeconds = Number(value);
    } else {
      options[key] = value;
    }
  }
  const relay = turnOptions(turn);
  if (relay) options.turn = relay;
  return options;
}

// serviceOptions are added to what the command line gives; the interop
// tests' plainer service passes its relay shaping this way.
async function main(serviceOptions = {}) {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (err) {
    console.error(`${err.message}\n${USAGE}`);
    process.exit(2);
  }
  if (options.help) {
    console.log(USAGE);
    return;
  }

  let service;
  try {
    service = await createService({ ...options, ...serviceOptions });
  } catch (err) {
    console.error(`Brisko service failed to start: ${err.message}`);
    process.exit(1);
  }
  console.log(`Brisko service listening on ${service.url}`);

  const stop = (signal) => {
    process.off('SIGINT', stop);
    process.off('SIGTERM', stop);
    service.close().then(
      () => process.exit(0),
      (err) => {
        console.error(`Error while stopping after ${signal}:`, err);
        process.exit(1);
      },
    );
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

if (require.main === module) main();

module.exports = { main, parseArgs };
