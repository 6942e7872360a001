// @ts-check
// Small helpers the pages share: cards with fields and buttons, and the answers panel.

const answers = /** @type {HTMLOListElement} */ (document.getElementById('answers'));

/**
 * Runs one host call and lists how it settled: the answer as JSON, or the rejection's text.
 * @template T
 * @param {string} what
 * @param {() => Promise<T>} call
 * @returns {Promise<T | undefined>}
 */
export async function show(what, call) {
  const item = document.createElement('li');
  item.textContent = `${what} …`;
  answers.prepend(item);
  try {
    const value = await call();
    item.textContent = `${what} → ${JSON.stringify(value)}`;
    item.dataset.answer = JSON.stringify(value);
    return value;
  } catch (error) {
    item.textContent = `${what} ✗ ${typeof error === 'string' ? error : String(error)}`;
    item.className = 'rejected';
    return undefined;
  }
}

/**
 * A card with a title, a line of explanation, and its fields and buttons.
 * @param {HTMLElement} page
 * @param {string} title
 * @param {string} text
 */
export function card(page, title, text) {
  const section = document.createElement('section');
  section.className = 'card';
  const heading = document.createElement('h3');
  heading.textContent = title;
  const explanation = document.createElement('p');
  explanation.textContent = text;
  section.append(heading, explanation);
  page.append(section);
  return {
    /**
     * @param {string} label
     * @param {string} value
     * @param {string[]} [choices] a drop-down with these values instead of a text field
     */
    field(label, value, choices) {
      const wrapper = document.createElement('label');
      wrapper.textContent = label;
      /** @type {HTMLInputElement | HTMLSelectElement} */
      let input;
      if (choices) {
        input = document.createElement('select');
        for (const choice of choices) input.append(new Option(choice, choice, choice === value, choice === value));
      } else {
        input = document.createElement('input');
        input.value = value;
      }
      wrapper.append(input);
      section.append(wrapper);
      return input;
    },
    /**
     * @param {string} label
     * @param {() => unknown} action
     */
    button(label, action) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.addEventListener('click', () => void action());
      section.append(button);
      return button;
    },
  };
}
