#!/usr/bin/env node
'use strict';

const { createService } = require('./app');

const USAGE = 'Usage: node server/src/main.js [--host 127.0.0.1] [--port 3001] [--db PATH|:memory:] [--seed demo]';

function parseArgs(argv) {
  const options = { host: '127.0.0.1', port: 3001, db: ':memory:' };
  for (let i = 0; i < argv.length; i += 1) {
    let arg = argv[i];
    if (arg === '--help' || arg === '-h') return { help: true };
    let value;
    const eq = arg.indexOf('=');
    if (arg.startsWith('--') && eq > 0) {
      value = arg.slice(eq + 1);
      arg = arg.slice(0, eq);
    } else {
      value = argv[i + 1];
      i += 1;
    }
    if (!['--host', '--port', '--db', '--seed'].includes(arg)) throw new Error(`Unknown option ${arg}`);
    if (value === undefined || value === '') throw new Error(`Option ${arg} needs a value`);
    const key = arg.slice(2);
    if (key === 'port') {
      if (!/^\d{1,5}$/.test(value) || Number(value) > 65535) throw new Error(`Invalid port "${value}"`);
      options.port = Number(value);
    } else {
      options[key] = value;
    }
  }
  return options;
}

async function main() {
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
    service = await createService(options);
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

main();
